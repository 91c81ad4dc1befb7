// Tests of the service slots: a registration fills its slot for its
// lifetime, a newer one hides the older, and registrations that end out of
// order leave the others registered.
#include "uQelServiceSlot.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual int Id() const = 0;
};

class TGreeter : public IGreeter {
public:
    explicit TGreeter(int AId) : FId(AId) {}
    int Id() const override { return FId; }

private:
    int FId;
};

int CurrentId(const TQelServiceSlot<IGreeter> &ASlot)
{
    return ASlot.Get() ? ASlot.Get()->Id() : 0;
}

TEST(ServiceSlot, ARegistrationFillsTheSlotWhileItLives)
{
    TQelServiceSlot<IGreeter> slot;
    TGreeter one(1);
    EXPECT_EQ(slot.Get(), nullptr);
    {
        TQelServiceRegistration<IGreeter> registration(slot, one);
        EXPECT_EQ(slot.Get(), &one);
    }
    EXPECT_EQ(slot.Get(), nullptr);
}

TEST(ServiceSlot, RegistrationsNestAndMayEndInAnyOrder)
{
    TQelServiceSlot<IGreeter> slot;
    TGreeter one(1), two(2), three(3);
    std::optional<TQelServiceRegistration<IGreeter>> first, second, third;
    first.emplace(slot, one);
    second.emplace(slot, two);
    third.emplace(slot, three);
    EXPECT_EQ(CurrentId(slot), 3);
    second.reset(); // a hidden one ends: the newest stays
    EXPECT_EQ(CurrentId(slot), 3);
    third.reset(); // the newest ends: the one below the ended one is back
    EXPECT_EQ(CurrentId(slot), 1);
    second.emplace(slot, two);
    first.reset();
    EXPECT_EQ(CurrentId(slot), 2);
    second.reset();
    EXPECT_EQ(slot.Get(), nullptr);
}

} // namespace
