/*
 * Ui keeps the program's forms, controls and menu items in an Impl and hands out Form, Control and
 * MenuItem views that point into it. Handlers are bound under names of the form target_EVENT, and
 * each name is checked against the kind of thing its target names. Long drawing work runs inside a
 * DrawingScope and calls pumpEventsWhenDue, which serves the Qt event loop once pumpInterval has
 * passed on the pump clock since lastPump. pumpEvents, alert and the outermost scope's edges each
 * restart that timing. shutDown runs the save hook once, then does one of three things: calls the
 * exit hook, exits the process at once if drawing, or ends the Qt loop that run entered.
 */
#include "platform/handles.h"

#include "astro/fieldnumber.h"
#include "platform/fonts.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace nivora {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Ui

Ui::Ui() : impl_(std::make_unique<Impl>())
{
    impl_->owner = this;
    // Seconds from the steady clock, as a double, so changes to the wall clock do not shift the
    // pump timing; setPumpClock can replace it.
    impl_->pumpClock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    ensureApplication();
    // Closing the last window must not end the event loop; ending it is left to shutDown.
    QApplication::setQuitOnLastWindowClosed(false);
    // Controls without a font of their own read as the forms' usual 9-point sans serif.
    QApplication::setFont(makeFont(defaultFont));
}

Ui::~Ui()
{
    // Each form's window is deleted here by hand; the form records themselves go with impl_.
    for (auto& f : impl_->forms) delete f->window;
}

Form Ui::form(std::string_view name) const
{
    auto it = impl_->formsByName.find(name);
    if (it == impl_->formsByName.end()) throw std::out_of_range("no form " + std::string(name));
    return Form(it->second);
}

bool Ui::hasForm(std::string_view name) const { return impl_->formsByName.count(name) != 0; }

Control Ui::control(std::string_view name) const
{
    Control::Impl* c = impl_->findControl(name);
    if (!c) throw std::out_of_range("no control " + std::string(name));
    return Control(c);
}

bool Ui::hasControl(std::string_view name) const { return impl_->findControl(name) != nullptr; }

int Ui::formValue(std::string_view form, std::string_view control) const
{
    // A missing form or control reads as 0 rather than throwing as form() and control() do.
    if (!hasForm(form))
        return 0;
    const Form f = this->form(form);
    return f.has(control) ? f.control(control).value() : 0;
}

std::string Ui::formText(std::string_view form, std::string_view control) const
{
    if (!hasForm(form))
        return "";
    const Form f = this->form(form);
    return f.has(control) ? f.control(control).text() : "";
}

float Ui::formNumber(std::string_view form, std::string_view control) const
{
    return float(readFieldNumber(formText(form, control)));
}

MenuItem Ui::menu(std::string_view name) const
{
    // Menu items are keyed by their upper-cased name, so "file" and "FILE" find the same item;
    // menuNames still gives the declared spellings.
    auto it = impl_->menusByName.find(upper(name));
    if (it == impl_->menusByName.end()) throw std::out_of_range("no menu item " + std::string(name));
    return MenuItem(it->second);
}

bool Ui::hasMenu(std::string_view name) const { return impl_->menusByName.count(upper(name)) != 0; }

std::vector<std::string> Ui::menuNames() const
{
    std::vector<std::string> out;
    for (const auto& m : impl_->menus) out.push_back(m->name);
    return out;
}

void Ui::check(std::string_view menuName, bool on) { menu(menuName).setChecked(on); }

Form Ui::mainForm() const
{
    if (impl_->forms.empty()) throw std::out_of_range("no main window");
    return Form(impl_->forms.front().get());
}

void Ui::bind(std::string_view handlerName, Handler handler, WhileDrawing whileDrawing)
{
    // Splits at the last underscore: "Save_As_ON" gives target "Save_As" and event "ON". A name
    // without an underscore, or with one only in first place, has no target.
    const size_t cut = handlerName.rfind('_');
    if (cut == std::string_view::npos || cut == 0)
        throw std::invalid_argument("not a handler name: " + std::string(handlerName));
    const std::string_view target = handlerName.substr(0, cut);
    const std::string_view event = handlerName.substr(cut + 1);
    bool fits = false;
    // Controls are tried first, then forms, then menu items. A control whose kind rejects the
    // event throws, even if a form or menu item has the same name.
    if (Control::Impl* c = impl_->findControl(target)) {
        switch (c->kind) {
        case ControlKind::Button:
        case ControlKind::Check:
        // Events are compared case-sensitively, so "OK_on" fits nothing.
        case ControlKind::Radio: fits = event == "ON"; break;
        case ControlKind::Edit:
        case ControlKind::Combo:
        case ControlKind::List:
        case ControlKind::HScroll:
        case ControlKind::VScroll: fits = event == "CHANGE"; break;
        case ControlKind::Picture: fits = event == "CLICK"; break;
        // Other control kinds take no handler at all.
        default: break;
        }
    } else if (impl_->formsByName.count(target)) {
        fits = event == "CLICK" || event == "RESIZE" || event == "QUERYCLOSE";
    } else if (hasMenu(target)) {
        MenuItem m = menu(target);
        // Submenus and separators take no ON handler.
        fits = event == "ON" && !m.impl()->submenu && !m.impl()->separator;
        if (fits) {
            // Menu handlers are stored under the declared spelling.
            impl_->bindings[m.name() + "_ON"] = {std::move(handler), whileDrawing};
            return;
        }
    }
    if (!fits) throw std::invalid_argument("nothing to bind " + std::string(handlerName) + " to");
    // Binding the same name again replaces the earlier handler.
    impl_->bindings[std::string(handlerName)] = {std::move(handler), whileDrawing};
}

bool Ui::isBound(std::string_view handlerName) const
{
    // The lookup is exact: a menu handler is found only under the item's declared spelling plus
    // "_ON".
    return impl_->bindings.count(handlerName) != 0;
}

Dialogs& Ui::dialogs()
{
    // Qt dialogs are made on first use unless setDialogs installed others; setting null brings the
    // Qt ones back on the next call.
    if (!impl_->dialogs) impl_->dialogs = makeQtDialogs();
    return *impl_->dialogs;
}

void Ui::setDialogs(std::unique_ptr<Dialogs> dialogs) { impl_->dialogs = std::move(dialogs); }

void Ui::alert(std::string_view message)
{
    // The box serves the windows' events while it waits for its answer.
    impl_->endStretch(impl_->pumpClock());
    dialogs().alert(message);
    // Restarting the timing after the answer keeps the wait for the user out of the next stretch.
    impl_->lastPump = impl_->pumpClock();
}

bool Ui::drawing() const { return impl_->drawing; }

Ui::DrawingScope::DrawingScope(Ui& ui) : ui_(ui), was_(ui.impl_->drawing)
{
    // Only the outermost scope starts and ends the timing; nested scopes leave it running.
    if (!was_)
        ui.impl_->lastPump = ui.impl_->pumpClock();
    ui.impl_->drawing = true;
}

Ui::DrawingScope::~DrawingScope()
{
    if (!was_)
        ui_.impl_->endStretch(ui_.impl_->pumpClock());
    // Restores the outer state, so ending a nested scope leaves drawing true.
    ui_.impl_->drawing = was_;
}

void Ui::pumpEvents()
{
    Impl& d = *impl_;
    d.endStretch(d.pumpClock());
    // Only pumps made while drawing are counted in the record.
    if (d.drawing)
        ++d.pumps.pumps;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The stretch the handlers it ran took is theirs, not the loop's.
    d.lastPump = d.pumpClock();
}

void Ui::pumpEventsWhenDue()
{
    // With lastPump at 5.0 and the clock at 5.0 plus pumpInterval, the difference equals the
    // interval and the loop is served; anything less returns at once.
    if (impl_->pumpClock() - impl_->lastPump >= pumpInterval)
        pumpEvents();
}

Ui::PumpRecord Ui::pumpRecord() const { return impl_->pumps; }

void Ui::resetPumpRecord() { impl_->pumps = {}; }

void Ui::setPumpClock(std::function<double()> clock) { impl_->pumpClock = std::move(clock); }

void Ui::setShutdownSave(std::function<void()> save) { impl_->save = std::move(save); }
void Ui::setExit(std::function<void(int)> exit) { impl_->exit = std::move(exit); }
bool Ui::shutDownStarted() const { return impl_->shutDownStarted; }

void Ui::shutDown()
{
    // A second call does nothing, so the save runs at most once.
    if (impl_->shutDownStarted) return;
    impl_->shutDownStarted = true;
    if (impl_->save) impl_->save();
    if (impl_->exit) {
        // The exit hook takes over entirely; once it returns, no window or event loop is touched.
        impl_->exit(0);
        return;
    }
    if (impl_->drawing) {
        // Returning would resume the drawing that the shut-down interrupted. The files are
        // saved and closed; nothing else needs tearing down.
        std::fflush(nullptr);
        // _Exit skips destructors and atexit handlers, which is why the stdio buffers are flushed
        // by hand first.
        std::_Exit(0);
    }
    for (auto& f : impl_->forms) f->window->hide();
    // This makes exec in run return 0.
    QCoreApplication::exit(0);
}

int Ui::run()
{
    // A QCoreApplication::exit made before exec has no loop to end, so run must not enter one
    // after shutDown.
    if (impl_->shutDownStarted) return 0;
    return QApplication::exec();
}

} // namespace nivora
