// The Sun and the Moon at their true size: the limb, the small circle of the body's semi-diameter
// around its direction, carried through refraction, the horizon's cut, the boxes and the
// projection like every point, as the rings of pixels the bitmap fills or outlines.
#pragma once

#include <vector>

#include "platform/chartbitmap.h"
#include "render/bodymarks.h"

namespace nivora {

// What one box shows of a disc: the part of it on one side of the projection's tears.
struct DiscPart {
    int box = 0;
    std::vector<PolygonRing> rings;   // the part's whole boundary, the cuts with the limb: to fill
    std::vector<PolygonRing> limb;    // the limb's own stretches, open: to outline
    double left = 0, right = 0, top = 0, bottom = 0;   // the rings' extent, pixels
};

// The parts of the disc of semi-diameter s (radians) about the body that the boxes show, none for
// a box that shows nothing of it. Each ring keeps within a third of a pixel of the true curve
// wherever it may reach the box's area; elsewhere it only stays clear of that area.
std::vector<DiscPart> discParts(const ProgramRecords& records, const ApparentBody& body, double s);

} // namespace nivora
