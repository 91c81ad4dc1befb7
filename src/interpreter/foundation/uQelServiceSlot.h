// This file contains the one form in which a lower layer reaches a service
// of a higher one: the lower layer declares an interface and a slot for it
// (TQelServiceSlot); the higher layer implements the interface and holds a
// TQelServiceRegistration while its object lives.
//
//   // lower layer, in its services header:
//   extern TQelServiceSlot<IQelMessageBoxService> QelMessageBoxServiceSlot;
//   ...
//   if (IQelMessageBoxService *box = QelMessageBoxServiceSlot.Get())
//       box->ShowError(text);
//
//   // higher layer (a member, or std::optional<...> filled by emplace):
//   TQelServiceRegistration<IQelMessageBoxService> FBoxRegistration{
//       QelMessageBoxServiceSlot, *this};
//
// Registrations nest: a new one hides the one before it, and when it goes
// the one before it is the service again.  A registration may also end out
// of order; the others stay as they were.  User-interface thread only.
#pragma once

#include <type_traits>

template <class TService>
class TQelServiceRegistration;

// The slot of one service; empty until a registration fills it.
template <class TService>
class TQelServiceSlot {
public:
    constexpr TQelServiceSlot() = default;
    TQelServiceSlot(const TQelServiceSlot &) = delete;
    TQelServiceSlot &operator=(const TQelServiceSlot &) = delete;

    // The service of the newest living registration; nullptr without one.
    TService *Get() const;

private:
    friend class TQelServiceRegistration<TService>;
    TQelServiceRegistration<TService> *FTop = nullptr; // newest registration; not owned
};

// Registers AService in ASlot for the registration's lifetime.
template <class TService>
class TQelServiceRegistration {
public:
    TQelServiceRegistration(TQelServiceSlot<TService> &ASlot,
                            std::type_identity_t<TService> &AService)
        : FSlot(ASlot), FService(&AService), FPrevious(ASlot.FTop)
    {
        ASlot.FTop = this;
    }
    ~TQelServiceRegistration()
    {
        if (FSlot.FTop == this) {
            FSlot.FTop = FPrevious;
            return;
        }
        for (TQelServiceRegistration *r = FSlot.FTop; r; r = r->FPrevious)
            if (r->FPrevious == this) {
                r->FPrevious = FPrevious;
                return;
            }
    }
    TQelServiceRegistration(const TQelServiceRegistration &) = delete;
    TQelServiceRegistration &operator=(const TQelServiceRegistration &) = delete;

private:
    friend class TQelServiceSlot<TService>;
    TQelServiceSlot<TService> &FSlot;
    TService *FService;                 // not owned
    TQelServiceRegistration *FPrevious; // the one it hides; not owned
};

template <class TService>
TService *TQelServiceSlot<TService>::Get() const
{
    return FTop ? FTop->FService : nullptr;
}
