/*
 * Declares the services object that a method body gets for one run. It covers value access by
 * variable name, sending commands, the status-handling policy, abort bookkeeping and prompts, and
 * adds the byte buffer that Send takes and the two action codes for the policy setters. The object
 * comes from IDDHostModel::CreateBuiltins, which takes a method and a name of the same types that
 * IDDDataModel::ExecuteMethodBody receives.
 */
#pragma once
// The services that the host gives a running method body.
#include "host/item_model.hpp"
#include "platform/keyed_collection.hpp"

namespace host {

// Status actions of the host's policy.
namespace action {
// These are the values for the action argument of every Set...Action call below; the setters that
// also take a mask pair the action with that bit mask.
inline constexpr std::int32_t kIgnore = 0;
inline constexpr std::int32_t kAbort = 1;
}  // namespace action

// This is the status buffer that Send takes: SetSize sizes it, and GetByte writes the byte at
// index into value by reference.
struct IDDByteBuffer : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDByteBuffer";
  virtual void SetSize(std::int32_t size) = 0;
  virtual void GetByte(std::int32_t index, std::uint8_t& value) = 0;
};

// A second view of the services object that the bodies never use.
struct IDDBuiltinsAux : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDBuiltinsAux";
};

struct IDDBuiltins : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDBuiltins";
  virtual VBool AbortRequested() = 0;
  virtual Ptr<IDDItemRefList> AbortMethods() = 0;
  virtual void SetCommStatusAction(std::int32_t mask, std::int32_t action) = 0;
  virtual void SetDeviceStatusAction(std::int32_t mask, std::int32_t action) = 0;
  virtual void SetResponseCodesAction(std::int32_t action) = 0;
  virtual void SetLinkErrorAction(std::int32_t action) = 0;
  virtual void SetXmtrDeviceStatusAction(std::int32_t mask, std::int32_t action) = 0;
  virtual void SetXmtrResponseCodesAction(std::int32_t action) = 0;
  virtual std::int32_t Acknowledge(std::string_view prompt, std::int32_t ids) = 0;
  virtual VBool AddAbortMethod(std::string_view name) = 0;
  virtual void DisplayResponseStatus(std::int32_t command, std::int32_t code) = 0;
  // The names are string_views valid for the call only. Each Assign/Value pair keeps its own
  // width: float for Float, std::int16_t for Int and std::int32_t for Long.
  virtual VBool AssignFloat(std::string_view name, float value) = 0;
  virtual float FloatValue(std::string_view name) = 0;
  virtual VBool AssignInt(std::string_view name, std::int16_t value) = 0;
  virtual std::int16_t IntValue(std::string_view name) = 0;
  virtual VBool AssignLong(std::string_view name, std::int32_t value) = 0;
  virtual std::int32_t ContextCode() = 0;
  virtual std::int32_t LongValue(std::string_view name) = 0;
  virtual VBool SaveValues() = 0;
  // Send is the only sending call that takes a status buffer; SendCommand takes just the command,
  // and SendCommandTrans adds a transaction number.
  virtual std::int32_t Send(std::int32_t command, Ptr<IDDByteBuffer> status) = 0;
  virtual std::int32_t SendCommand(std::int32_t command) = 0;
  virtual std::int32_t SendCommandTrans(std::int32_t command, std::int32_t transaction) = 0;
  virtual VBool AssignVar(std::string_view destination, std::string_view source) = 0;
  virtual void SetPromptItems(Ptr<platform::KeyedCollection> items) = 0;
};

}  // namespace host
