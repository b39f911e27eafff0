/*
 * Gives the speech engine interface its out-of-line virtual destructor.
 */
#include "platform/gui/SpeechEngine.h"

namespace platform {

SpeechEngine::~SpeechEngine() = default;

} // namespace platform
