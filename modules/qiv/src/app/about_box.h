// The About box of the Help menu.
#pragma once

namespace qiv {

// Shows the About box modally.
void ShowAboutBox();

}  // namespace qiv
