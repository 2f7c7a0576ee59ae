#pragma once
// The error numbers that handlers test by name.

namespace nelbo::err {

inline constexpr long InvalidCall = 5;            // missing collection key, invalid argument
inline constexpr long Overflow = 6;
inline constexpr long SubscriptOutOfRange = 9;
inline constexpr long UserInterrupt = 18;          // a save stopped by the user
inline constexpr long TypeMismatch = 13;
inline constexpr long FileNotFound = 53;
inline constexpr long FileAlreadyExists = 58;
inline constexpr long DeviceUnavailable = 68;     // drive not ready
inline constexpr long PermissionDenied = 70;
inline constexpr long PathFileAccessError = 75;
inline constexpr long PathNotFound = 76;
inline constexpr long ObjectNotSet = 91;
inline constexpr long PropertyNotSupported = 438;
inline constexpr long DuplicateKey = 457;
inline constexpr long LinkExists = 3012;          // a table of that name already exists
inline constexpr long JetFileNotFound = 3024;
inline constexpr long JetDriveNotReady = 3043;
inline constexpr long JetUnknownField = 3070;
inline constexpr long ItemNotFound = 3265;        // no field of that name or ordinal
inline constexpr long PropertyNotFound = 3270;
inline constexpr long WrongValueType = 3421;
inline constexpr long OperationCancelled = 3712;  // the user stopped a long operation
inline constexpr long DialogCancelled = 32755;
inline constexpr long TreeNodeNotFound = 35601;
inline constexpr long JetUnspecified = -2147467259L; // 0x80004005 as a signed 32-bit number
inline constexpr long ClassNotRegistered = -2147221502;
inline constexpr long ClassNotRegistered2 = -2147221501;
inline constexpr long FormatLimit = -2147220503;     // vbObjectError + 1001: more than a save's format holds

} // namespace nelbo::err
