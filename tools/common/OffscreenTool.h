#pragma once

namespace tools {

// Prepares a tool that uses Qt's font system, or a window it never shows:
// the offscreen platform, unless QT_QPA_PLATFORM names another, and none
// of Qt's remarks about the session it runs in ("XDG_RUNTIME_DIR not set"
// in a plain shell or a build) or about what the offscreen platform lacks
// ("This plugin does not support raise()"): a tool prints only what it has
// to say. Every other message of Qt passes. Call before the application
// object is made.
void prepareOffscreenTool();

} // namespace tools
