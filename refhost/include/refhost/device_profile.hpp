#pragma once
// What a host knows of this device beyond the items the component describes: the variable that
// unlocks it, the methods the host runs around an upload or a download, the arrays that reach
// device parameters and table rows by number, and the commands that carry them. ddhost and the
// reference host take these names from here, in one place.
#include <cstdint>
#include <string_view>

namespace refhost::profile {

// The unlock parameter: writing an access code opens the parameters it guards; the download
// keeps the code found on the device in the backup variable and writes it back at the end.
inline constexpr std::string_view kUnlockVariable = "parOperationCode";
inline constexpr std::string_view kUnlockBackup = "parOperationCode_BACKUP";

// Methods a host runs before and after the reads of an upload and the writes of a download;
// a download's first hook refuses by setting kAbortProcess to a non-zero reason.
inline constexpr std::string_view kInitUpload = "__ZEK__init_upload";
inline constexpr std::string_view kPreUpload = "__ZEK__pre_upload";
inline constexpr std::string_view kPostUpload = "__ZEK__post_upload";
inline constexpr std::string_view kInitDownload = "__ZEK__init_download";
inline constexpr std::string_view kPreDownload = "__ZEK__pre_download";
inline constexpr std::string_view kPostDownload = "__ZEK__post_download";
inline constexpr std::string_view kAbortProcess = "__ZEK__abort_process";
// The host's own flag: 1 while it talks to a device, 0 offline.
inline constexpr std::string_view kDtmOnline = "__ZEK__DTM_is_online";
// The variables whose post-read actions tell the component that the host is online (they set
// kDtmOnline and isOnline): a host runs them once it has reached the device, before the edit
// actions that tell online from offline.
inline constexpr std::string_view kOnlineReads[] = {"device_type", "parActualError"};

// The device parameters by number: element N of kParameterArray is the variable of parameter N;
// kParameterIndex selects it for the parameter commands (transaction kParameterTransaction).
inline constexpr std::string_view kParameterArray = "variable_array_val";
inline constexpr std::string_view kParameterIndex = "variable_array_index";
inline constexpr std::int32_t kParameterTransaction = 1;
// The linearisation table's columns by row number; kTableIndex selects the row (transaction
// kTableTransaction of the same commands).
inline constexpr std::string_view kTableColumns[] = {"XValue_00_00_com", "YValue_00_00_com"};
inline constexpr std::string_view kTableIndex = "Lin2index";
// The device's own procedures that read and write the whole table.
inline constexpr std::string_view kReadTable = "ReadTableFromDevice_StdLin";
inline constexpr std::string_view kWriteTable = "WriteTableToDevice_StdLin";
inline constexpr std::int32_t kTableTransaction = 10;
// The commands that read and write a device parameter (or table row) by its number.
inline constexpr std::int32_t kReadParameterCommand = 174;
inline constexpr std::int32_t kWriteParameterCommand = 175;

}  // namespace refhost::profile
