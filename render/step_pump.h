// A loop of many short steps answers the windows' events as often as a pump is due, looking at
// the clock only every so many steps.
#pragma once

#include "platform/forms.h"

namespace nivora {

class StepPump {
public:
    explicit StepPump(Ui& ui, long stepsPerLook = 1024) : ui_(ui), stepsPerLook_(stepsPerLook) {}
    void step()
    {
        if (++steps_ % stepsPerLook_ == 0)
            ui_.pumpEventsWhenDue();
    }

private:
    Ui& ui_;
    long stepsPerLook_;
    long steps_ = 0;
};

} // namespace nivora
