// Ctrl-C from a person at the console, as a flag: the console's handler raises
// it and the host's waits (Sleep, Wait, Expect, Capture) watch it, so that a
// long wait can be cut short. Scripts install no handler and never see it.
#pragma once

namespace zemhost {

// Raises the flag; safe in a signal handler.
void RaiseInterrupt() noexcept;
// Whether the flag is up.
bool InterruptRaised() noexcept;
// Lowers it; true when it was up.
bool ClearInterrupt() noexcept;

}  // namespace zemhost
