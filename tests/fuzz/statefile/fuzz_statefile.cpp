// The start-up state file lies in the user's folder: its reader must take
// any bytes. A file it accepts must come back the same through the writer.
#include "dictionary/StartupStateFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto state = StartupStateFile::decode(bytes);
    if (!state)
        return 0;
    const auto again = StartupStateFile::decode(StartupStateFile::encode(*state));
    if (!again || again->foundDisplayed != state->foundDisplayed
        || again->foundReally != state->foundReally || again->view.has_value() != state->view.has_value())
        __builtin_trap();
    if (state->view
        && (again->view->text != state->view->text || again->view->style != state->view->style
            || !(again->view->map == state->view->map) || again->view->query != state->view->query))
        __builtin_trap();
    return 0;
}
