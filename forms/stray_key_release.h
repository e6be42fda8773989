#pragma once

// A dialog that a key press closes (Enter, Esc) leaves that key's release to
// the window below, whose focus never saw the press: a text box there would
// take it for a key of its own and raise KeyUp, which refreshes the status
// line over the dialog's outcome ("… records saved to an.csv").
//
//   const QString path = chooser(window);   // a modal dialog, closed by Enter
//   forms::dropStrayKeyRelease();           // Enter's release goes nowhere
//
// The next key event ends the watch: a release is dropped, a press (the
// dialog was closed with the mouse) is delivered as it would have been.

namespace forms {

void dropStrayKeyRelease();

} // namespace forms
