#pragma once

namespace platform {

// Window titles as the program gives them. The desktop shows a window's
// title as it stands (no application name is appended to it); only a
// window whose title is empty would get the application's name from Qt in
// its title bar. Once this has been called, such a window's title bar
// shows blank instead, however and whenever its title became empty.
// Called once, with the application; later calls do nothing.
void keepEmptyTitlesBlank();

} // namespace platform
