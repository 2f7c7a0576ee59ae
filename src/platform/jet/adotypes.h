#pragma once
// The codes of the old data-access interface that callers test and store:
// object states, cursor and lock types, field type codes.

namespace nelbo::jet {

enum ObjectState : int {
    adStateClosed = 0,
    adStateOpen = 1,
    adStateConnecting = 2,
    adStateExecuting = 4,
    adStateFetching = 8,
};

enum CursorType : int {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

enum LockType : int {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum ConnectMode : int {
    adModeUnknown = 0,
    adModeRead = 1,
    adModeWrite = 2,
    adModeReadWrite = 3,
    adModeShareDenyNone = 16,
};

enum ExecuteOption : int {
    adOptionNone = 0,
    adAsyncExecute = 0x10,
    adAsyncFetch = 0x20,
    adAsyncConnect = 0x10,
    adCmdTable = 0x200, // open a table by name for writing (AddNew/Update)
};

enum SearchDirection : int {
    adSearchForward = 1,
    adSearchBackward = -1,
};

enum PersistFormat : int {
    adPersistADTG = 0,
    adPersistXML = 1,
};

enum DataTypeEnum : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

} // namespace nelbo::jet
