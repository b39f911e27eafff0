#pragma once

namespace platform {

// Gives the Mac's font families that Linux lacks an installed face of the
// same kind: "Baskerville", the default result font, becomes DejaVu Serif
// (fonts-dejavu-core), else Liberation Serif, instead of the desktop's
// sans-serif fallback. Call once at start-up, after the application object
// exists and before any window takes its fonts.
void addFontSubstitutes();

} // namespace platform
