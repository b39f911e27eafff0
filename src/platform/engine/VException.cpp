/*
 * Stores the message as runtime_error text and as a QString, with the error number.
 */
#include "platform/engine/VException.h"

VException::VException(const QString &message, int errorNumber)
    : std::runtime_error(message.toStdString()), message_(message), errorNumber_(errorNumber)
{
}
