#pragma once
// Every handler that Qt calls runs through this guard: EAbort ends it
// silently, any other exception goes to the standard error box and the
// program goes on. No exception crosses Qt's event loop.
#include "platform/core/Exceptions.h"
#include "platform/core/Messages.h"

#include <utility>

template <class F> void Guarded(F&& handler) noexcept
{
    try {
        try {
            std::forward<F>(handler)();
        } catch (const EAbort&) {
        } catch (const Exception& e) {
            ShowException(e.Message());
        } catch (const std::exception& e) {
            ShowException(QString::fromLocal8Bit(e.what()));
        }
    } catch (...) {
        // The error box itself failed; nothing more can be shown.
    }
}
