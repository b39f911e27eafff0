// Feeds arbitrary bytes to the link-file reader. A line never holds a line
// end nor exceeds its length limit; nothing past the read limit counts; the
// label made from the file gives its caption and address back; a click never opens
// anything but an http or https address with a host; and the lines written
// out again as MacRoman read back the same.
#include "links/LinkFile.h"
#include "links/LinkLabel.h"
#include "platform/core/MacRoman.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool isOneLine(const QString &line)
{
    return line.size() <= links::LinkFile::kMaxLineLength && !line.contains(QLatin1Char('\r'))
        && !line.contains(QLatin1Char('\n'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using links::LinkFile;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const LinkFile file = LinkFile::parse(bytes);
    check(isOneLine(file.caption) && isOneLine(file.address) && isOneLine(file.toolTip));
    check(LinkFile::parse(bytes.first(std::min(bytes.size(), LinkFile::kMaxFileBytes))) == file);

    const links::LinkLabel label = links::LinkLabel::fromFile(file);
    check(links::linkCaption(label.text) == file.caption);
    check(links::linkAddress(label.text) == file.address);
    check(label.toolTip == file.toolTip);

    const links::LinkClick click = links::clickOnLabel(1, label.text);
    check(click.action != links::LinkClick::Action::Nothing);   // a link label with text always acts
    if (click.action == links::LinkClick::Action::Open) {
        check(click.url.scheme() == u"http" || click.url.scheme() == u"https");
        check(!click.url.host().isEmpty());
    }
    check(links::clickOnLabel(0, label.text).action == links::LinkClick::Action::Nothing);

    const QByteArray rewritten = macroman::fromUnicode(file.caption) + '\n' + macroman::fromUnicode(file.address)
        + '\n' + macroman::fromUnicode(file.toolTip) + '\n';
    check(LinkFile::parse(rewritten) == file);
    return 0;
}
