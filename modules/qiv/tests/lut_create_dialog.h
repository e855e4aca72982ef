// luted's Create LUT dialog answered as an operator answers it, for the
// roads that create a LUT from an image.
#pragma once

#include <functional>
#include <string>

#include "pf/ui.h"

namespace qiv_test {

// The BN_CLICKED of button `id`, posted as the button sends it.
void PostClick(HWND dialog, int id);

// Runs `open`, which brings up the Create LUT dialog, and chooses there a
// photo LUT of `colours` adaptive colours through its settings dialog.
// Empty when the dialog was answered, else the step it stopped at.
std::string CreateAdaptiveLut(int colours, const std::function<void()>& open);

}  // namespace qiv_test
