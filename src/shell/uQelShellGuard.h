// This file contains the guard of the shell's event handlers: no exception
// passes through the event loop.  An error a handler raises is shown to the
// user through QelShowErrorMessage and goes no further.
//
// Every connection of the shell whose handler runs code of its own or
// reaches the data layer is made with QelConnectGuarded; plain connect is
// left for widget-to-widget connections (a button to a dialog's accept).
//
//   QelConnectGuarded(btnUser, &QPushButton::clicked, this, [this] { btnUserClick(); });
//   QelConnectGuarded(timInit, &QTimer::timeout, this, &TfrmMain::timInitTimer);
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <type_traits>

// Runs AStep for an event handler of the shell: an error it raises is shown
// (after the text of APrefix, when given, in a box of its own) and goes no
// further.
void QelShellGuard(const std::function<void()> &AStep,
                   const std::function<QString()> &APrefix = {});

namespace QelShellGuardDetail {

// Calls AHandler with the signal's arguments when it takes them, else with
// none; a member function is called on AContext.
template <class TContext, class THandler, class... TArgs>
void Invoke(TContext *AContext, THandler &AHandler, const TArgs &...AArgs)
{
    if constexpr (std::is_member_function_pointer_v<THandler>) {
        if constexpr (std::is_invocable_v<THandler &, TContext *, const TArgs &...>)
            std::invoke(AHandler, AContext, AArgs...);
        else
            std::invoke(AHandler, AContext);
    } else if constexpr (std::is_invocable_v<THandler &, const TArgs &...>) {
        AHandler(AArgs...);
    } else {
        AHandler();
    }
}

} // namespace QelShellGuardDetail

// Connects ASignal of ASender to AHandler (a callable, or a member function
// of AContext) with the guard around it; the connection ends with AContext,
// as a plain connect with a context does.  AHandler takes either all of the
// signal's arguments or none.
template <class TSender, class TSignal, class TContext, class THandler>
QMetaObject::Connection QelConnectGuarded(TSender *ASender, TSignal ASignal, TContext *AContext,
                                          THandler AHandler, std::function<QString()> APrefix = {})
{
    return QObject::connect(
        ASender, ASignal, AContext, [AContext, AHandler, APrefix](const auto &...AArgs) mutable {
            QelShellGuard([&] { QelShellGuardDetail::Invoke(AContext, AHandler, AArgs...); },
                          APrefix);
        });
}
