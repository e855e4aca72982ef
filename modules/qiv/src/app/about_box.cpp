#include "app/about_box.h"

namespace qiv {

// The About dialog joins the program with its dialogs; until then the
// command shows nothing.
void ShowAboutBox() {}

}  // namespace qiv
