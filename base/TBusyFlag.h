#pragma once

namespace velmora {

// Marks a piece of work as under way for as long as the guard lives, so a second call that
// arrives while the first lets events run (a click on Save during a save) is refused instead of
// running inside it. Entered() is false for that second call, which must then do nothing.
class TBusyFlag
{
public:
    explicit TBusyFlag(bool &Flag) : FFlag(Flag), FEntered(!Flag) { FFlag = true; }
    ~TBusyFlag()
    {
        if (FEntered)
            FFlag = false;
    }
    TBusyFlag(const TBusyFlag &) = delete;
    TBusyFlag &operator=(const TBusyFlag &) = delete;

    bool Entered() const { return FEntered; }

private:
    bool &FFlag;
    bool FEntered;
};

} // namespace velmora
