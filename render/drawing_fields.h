// The number fields a drawing reads, on the main window and on the forms it reads while it
// draws, told apart before anything is drawn: a field whose text holds no number the drawing can
// take would draw a blank or a wrong chart.
#pragma once

#include <string>

namespace nivora {

struct ProgramRecords;

// The first field the drawing with the records as they are will read whose text holds no number
// it can take, as an "ALERT" text naming the field; empty when all hold theirs. The main window's
// place, date and view (ObservationInput), "Altitude of Lng. and Lat. lines" when the Earth's
// lines are drawn in the sky, the Earth-shadow fields when the shadow is placed by them, the
// added star's fields when it is on, the orbital elements when their object is shown and the
// data file's coordinate columns when "Draw by File" is ticked. What a field held today as a
// number stays taken: only the text beyond its precision is refused.
std::string drawingFieldFault(ProgramRecords& records);

// The year, as an "ALERT" text naming it and the years that draw, when the chart the records would
// draw gives its places the annual aberration (the sky chart; a star map in an apparent frame or
// centred by an apparent direction) and at the typed date the Earth's orbit gives none
// (annualAberrationDefined); empty otherwise.
std::string yearFieldFault(const ProgramRecords& records);

class Ui;

// The same for the number fields of "DRAW using Data File" that its drawing reads with the form's
// choices as they are: the columns and widths of the coordinates (the minutes' only where their
// unit reads them), the interval of lines, the magnitude's or radius's fields where the mark's
// shape reads them, the comments' where comments are written ("Column of Longitude must be a
// number from -3.4E+38 to 3.4E+38."); empty when all hold theirs or there is no such form.
std::string overlayFieldFault(const Ui& ui);

// The same for what a search in the data file reads: the coordinates' fields, and the column and
// width of each search field that is ticked or is field `row` (1 to 4; 0 for none).
std::string overlaySearchFieldFault(const Ui& ui, int row);

} // namespace nivora
