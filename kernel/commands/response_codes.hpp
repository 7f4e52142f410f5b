/*
 * Defines each response code once in rc, pairing the number the device returns with its kind and
 * its catalogue text, then gathers them into fixed arrays that a command can point to as its
 * response codes. Every set starts with code 0 and lists its codes in ascending number. Code 8
 * exists three times with the same number and kind but different texts, so each set that needs an
 * 8 picks the one whose meaning fits its commands.
 */
#pragma once
// The response codes of the device and the eleven sets the commands share. A set is added in
// the order listed.
#include "commands/command_model.hpp"
#include "texts/catalogue.hpp"

namespace kernel::commands {

namespace rc {
using namespace rc_kind;
inline constexpr ResponseCode k0{0, kSuccess, texts::kRcNoSpecificError};
inline constexpr ResponseCode k2{2, kDataEntryError, texts::kRcInvalidSelection};
inline constexpr ResponseCode k3{3, kDataEntryError, texts::kRcValueTooHigh};
inline constexpr ResponseCode k4{4, kDataEntryError, texts::kRcValueTooLow};
inline constexpr ResponseCode k5{5, kMiscError, texts::kRcTooFewDataBytes};
inline constexpr ResponseCode k6{6, kMiscError, texts::kRcDeviceSpecificError};
inline constexpr ResponseCode k7{7, kModeError, texts::kRcWriteProtectMode};
// Code 8 means one thing to the read commands, another to command 48 and a third to 175.
inline constexpr ResponseCode k8UpdateFail{8, kDataEntryWarning, texts::kRcUpdateFail};
inline constexpr ResponseCode k8UpdateInProgress{8, kDataEntryWarning, texts::kRcUpdateInProgress};
inline constexpr ResponseCode k8NearestValue{8, kDataEntryWarning, texts::kRcSetToNearestValue};
inline constexpr ResponseCode k9{9, kDataEntryError, texts::kRcInvalidValueSelection};
inline constexpr ResponseCode k11{11, kModeError, texts::kRcMultidropMode};
inline constexpr ResponseCode k16{16, kModeError, texts::kRcAccessRestricted};
}  // namespace rc

// The three read sets differ only in their code 8: none, the update-failure text, or the
// update-in-progress text.
inline constexpr ResponseCode kRcRead[] = {rc::k0, rc::k6, rc::k16};
inline constexpr ResponseCode kRcReadUpdate[] = {rc::k0, rc::k6, rc::k8UpdateFail, rc::k16};
inline constexpr ResponseCode kRcReadStatus[] = {rc::k0, rc::k6, rc::k8UpdateInProgress, rc::k16};
inline constexpr ResponseCode kRcWrite[] = {rc::k0, rc::k5, rc::k6, rc::k7, rc::k16};
inline constexpr ResponseCode kRcWriteSelect[] = {rc::k0, rc::k2, rc::k5, rc::k6, rc::k7, rc::k16};
// kRcWriteRange is kRcWrite plus codes 3 and 4, for a written value that is too high or too low.
inline constexpr ResponseCode kRcWriteRange[] = {rc::k0, rc::k3, rc::k4, rc::k5, rc::k6, rc::k7, rc::k16};
inline constexpr ResponseCode kRcCommandTag[] = {rc::k0, rc::k5, rc::k6, rc::k16};
inline constexpr ResponseCode kRcCommandProtect[] = {rc::k0, rc::k6, rc::k7, rc::k16};
inline constexpr ResponseCode kRcFixedCurrent[] = {rc::k0, rc::k3, rc::k4, rc::k5, rc::k6, rc::k7, rc::k11, rc::k16};
// kRcIndexRead is the only set without code 16, and neither index set has code 6.
inline constexpr ResponseCode kRcIndexRead[] = {rc::k0, rc::k2, rc::k5};
// kRcIndexWrite is the only set that uses code 8 for a write, as a data-entry warning rather than
// an error.
inline constexpr ResponseCode kRcIndexWrite[] = {rc::k0, rc::k2, rc::k3, rc::k4, rc::k5, rc::k7, rc::k8NearestValue, rc::k9,
                                                 rc::k16};

}  // namespace kernel::commands
