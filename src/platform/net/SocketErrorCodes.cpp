/*
 * Maps a Qt socket failure to the number that exchanges with the maker's host report, through one
 * fixed table of 24 pairs searched from the top. Every SocketError listed has exactly one row, so
 * the first match is the only match.
 */
#include "platform/net/SocketErrorCodes.h"

#include <array>
#include <utility>

namespace platform::netcode {

namespace {

using E = QAbstractSocket::SocketError;

// Two failures share kResource, while every row after NetworkError has its own number written out
// as kOtherFirst plus an offset, so a new row needs the next free offset (kOtherFirst + 18) rather
// than a reused one.
constexpr std::array<std::pair<E, int>, 24> kTable{{
    {E::SocketResourceError, kResource},
    {E::UnsupportedSocketOperationError, kResource},
    {E::ConnectionRefusedError, kRefused},
    {E::RemoteHostClosedError, kRemoteClosed},
    {E::HostNotFoundError, kHostNotFound},
    {E::NetworkError, kNetwork},
    {E::UnknownSocketError, kOtherFirst},
    {E::SocketAccessError, kOtherFirst + 1},
    {E::SocketTimeoutError, kOtherFirst + 2},
    {E::DatagramTooLargeError, kOtherFirst + 3},
    {E::AddressInUseError, kOtherFirst + 4},
    {E::SocketAddressNotAvailableError, kOtherFirst + 5},
    {E::UnfinishedSocketOperationError, kOtherFirst + 6},
    {E::ProxyAuthenticationRequiredError, kOtherFirst + 7},
    {E::SslHandshakeFailedError, kOtherFirst + 8},
    {E::ProxyConnectionRefusedError, kOtherFirst + 9},
    {E::ProxyConnectionClosedError, kOtherFirst + 10},
    {E::ProxyConnectionTimeoutError, kOtherFirst + 11},
    {E::ProxyNotFoundError, kOtherFirst + 12},
    {E::ProxyProtocolError, kOtherFirst + 13},
    {E::OperationError, kOtherFirst + 14},
    {E::SslInternalError, kOtherFirst + 15},
    {E::SslInvalidUserDataError, kOtherFirst + 16},
    {E::TemporaryError, kOtherFirst + 17},
}};

} // namespace

int fromSocketError(QAbstractSocket::SocketError error)
{
    for (const auto &[socketError, code] : kTable) {
        if (socketError == error)
            return code;
    }
    // A value the table lacks gets kOtherFirst, the same code as UnknownSocketError.
    return kOtherFirst;
}

} // namespace platform::netcode
