#pragma once

// A key whose press ended an action elsewhere (it cancelled a load through a
// shortcut, or closed a dialog) is released over the window. That release
// reaches the focus and raises KeyUp there like any other release, but it
// ends the action the status line has just told of, so the line keeps its
// notice, and the window its error, through it.
//
//   status.setNotice(u"Loading big.csv was cancelled; …"_s);
//   keepNoticeThroughKeyRelease(status, form, window); // before the key is released

#include "form1/status_line.h"
#include "forms/form.h"

class QObject;

namespace form1 {

/// Watches the next key event the application delivers. If it is a release,
/// `status` keeps its notice, and `form` its error, through the KeyUp it
/// raises, if any; a press (the action was ended with the mouse) ends the
/// watch with nothing kept. The watch is a child of `owner`, which must
/// outlive `status`'s and `form`'s use here.
void keepNoticeThroughKeyRelease(StatusLine& status, forms::Form& form, QObject& owner);

} // namespace form1
