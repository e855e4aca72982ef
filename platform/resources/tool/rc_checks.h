// Checks of compiled resources that the dialog manager would otherwise only
// show at run time.
#pragma once

#include <string>
#include <vector>

#include "rc_script.h"

namespace pfrc {

// The radio buttons of `dialog` that are alone in their group, each as
// "dialog 170: radio button 1046". A group runs from a control with WS_GROUP
// to the next such control, and a label carries WS_GROUP unless its script
// takes it away (NOT WS_GROUP): a label or an edit with the mark between two
// radio buttons cuts them apart, and the dialog manager then leaves the lone
// one checked when another is clicked, so that two of a choice show checked.
std::vector<std::string> LoneRadioButtons(const Dialog& dialog);

// Throws a ScriptError at the first dialog of `module` with a lone radio
// button, naming every such button of that dialog.
void CheckRadioGroups(const ResourceModule& module);

}  // namespace pfrc
