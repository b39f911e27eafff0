#pragma once

#include <QAbstractSocket>

// The codes by which an exchange with the maker's host reports a failure.
// Callers show a text per code, so the numbers stay as they are.
namespace platform::netcode {

// No usable reply: the deadline passed; or, for an exchange that reads the
// Content-Length alone, the server closed the connection before its reply
// was complete or the reply cannot be framed.
inline constexpr int kNoReply = -1;
// Of an exchange that reads any framing: the connection ended before the
// reply was complete; the reply grew past the cap; its framing cannot be
// read.
inline constexpr int kClosedEarly = -2;
inline constexpr int kTooLarge = -3;
inline constexpr int kUnreadable = -4;
// The system lacks a resource, or the operation is unsupported.
inline constexpr int kResource = 100;
// The server refused the connection.
inline constexpr int kRefused = 101;
// The server closed the connection. An exchange never reports it: it
// reports kNoReply or its complete reply instead.
inline constexpr int kRemoteClosed = 102;
// The host name cannot be resolved.
inline constexpr int kHostNotFound = 103;
// The network failed (down, unreachable, the connection dropped).
inline constexpr int kNetwork = 104;
// Every other socket failure has a code of its own from 105 up.
inline constexpr int kOtherFirst = 105;

// The code of a socket failure.
int fromSocketError(QAbstractSocket::SocketError error);

} // namespace platform::netcode
