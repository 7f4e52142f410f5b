/*
 * Declares the device's collections: named members that refer to other registered items, compiled
 * into rows by the collection builder. Several collections nest: the four linearisation roots each
 * lead, through a DDLin_00 member, to a table-00 collection, which leads to the actual methods,
 * variables, menu or X and Y arrays. A static_assert checks that each member refers to a
 * registered item of its declared kind and that member names are unique within a collection.
 */
#pragma once
// The collections of the device, in registration order: named members standing for items.
#include <array>
#include <span>
#include <string_view>

#include "host/item_model.hpp"
#include "registry/name_index.hpp"
#include "texts/catalogue.hpp"

namespace kernel::menus {

// name is the key a caller gives collection_member; item is the registered item it stands for, of
// the given kind, which defaults to a variable.
struct Member {
  std::string_view name;
  std::string_view item;
  std::int32_t kind = host::kind::kVariable;
  std::string_view description = {};
};

struct Collection {
  std::string_view name;
  std::string_view label = {};  // empty: the collection has no label
  std::span<const Member> members;
};

using host::kind::kArray;
using host::kind::kCollection;
using host::kind::kMenu;
using host::kind::kMethod;

inline constexpr Member kLabelSwitch[] = {
    {.name = "EchoQuality", .item = "parEchoQuality", .description = texts::kAbsAmplitude},
};
// Members may share an item: parCustomerUnit appears here and three times in
// var_collection_level_1, and both range values there refer to dummy_float.
inline constexpr Member kMeasValUnit[] = {
    {.name = "Units", .item = "parCustomerUnit", .description = texts::kUnit},
    {.name = "VALUE", .item = "parMeasuredValue"},
};
// The primary variable's values, by the member names of the HART command library.
inline constexpr Member kVarCollectionLevel1[] = {
    {.name = "DIGITAL_UNITS", .item = "parCustomerUnit", .description = texts::kUnit},
    {.name = "DIGITAL_VALUE", .item = "parMeasuredValue"},
    {.name = "ANALOG_VALUE", .item = "parCurrentOutput", .description = texts::kAo},
    {.name = "PERCENT_RANGE", .item = "percent_range", .description = "%-RANGE"},
    {.name = "SENSOR_UNITS", .item = "parDistanceUnit", .description = texts::kSnsrUnit},
    {.name = "UPPER_SENSOR_LIMIT", .item = "sensor_upper_limit", .description = texts::kUsl},
    {.name = "LOWER_SENSOR_LIMIT", .item = "sensor_lower_limit", .description = texts::kLsl},
    {.name = "MINIMUM_SPAN", .item = "sensor_minimum_span", .description = texts::kMinSpan},
    {.name = "SENSOR_SERIAL_NUMBER", .item = "sensor_serial_number", .description = texts::kSnsrSerial},
    {.name = "ALARM_CODE", .item = "parOutputOnAlarm", .description = texts::kAoAlarmType},
    {.name = "TRANSFER_FUNCTION", .item = "output_transfer_function", .description = texts::kXferFunction},
    {.name = "RANGE_UNITS", .item = "parCustomerUnit", .description = texts::kRangeUnit},
    {.name = "UPPER_RANGE_VALUE", .item = "dummy_float", .description = texts::kUrv},
    {.name = "LOWER_RANGE_VALUE", .item = "dummy_float", .description = texts::kLrv},
    {.name = "DAMPING_VALUE", .item = "parOutputDamping", .description = texts::kDamp},
};
inline constexpr Member kDtmData[] = {
    {.name = "TAG", .item = "tag"},
    {.name = "ADDRESSNr", .item = "polling_address"},
};
// The linearisation tree: each root names, under DDLin_00, what belongs to table 00.
inline constexpr Member kLinearisationMenus[] = {{.name = "DDLin_00", .item = "LinMenu_00", .kind = kCollection}};
// Each root and its table-00 collection reuse the member name DDLin_00; uniqueness is only checked
// within one collection, so the repeat is allowed.
inline constexpr Member kLinearisationMethods[] = {
    {.name = "DDLin_00", .item = "LinearisationMethods_00", .kind = kCollection}};
inline constexpr Member kLinearisationTables[] = {
    {.name = "DDLin_00", .item = "LinearisationArray_00", .kind = kCollection}};
inline constexpr Member kLinearisationVariables[] = {
    {.name = "DDLin_00", .item = "LinearisationVariables_00", .kind = kCollection}};
// The X and Y arrays are the level and volume point columns declared in kArrays.
inline constexpr Member kLinearisationArray00[] = {
    {.name = "DDLin_XValArr_00", .item = "XValue_00_00", .kind = kArray},
    {.name = "DDLin_YValArr_00", .item = "YValue_00_00", .kind = kArray},
};
inline constexpr Member kLinearisationMethods00[] = {
    {.name = "DDLin_00", .item = "LinearisationMethods_00_00", .kind = kCollection}};
inline constexpr Member kLinearisationVariables00[] = {
    {.name = "DDLin_00", .item = "LinearisationVariables_00_00", .kind = kCollection}};
// This chain ends in a menu reference rather than another collection.
inline constexpr Member kLinMenu00[] = {{.name = "DDLin_00", .item = "LinMenu_00_00", .kind = kMenu}};
// The innermost methods collection: write and read of the linearisation table, as method
// references.
inline constexpr Member kLinearisationMethods0000[] = {
    {.name = "DDLin_WriteTable", .item = "WriteTableToDevice_StdLin", .kind = kMethod},
    {.name = "DDLin_ReadTable", .item = "ReadTableFromDevice_StdLin", .kind = kMethod},
};
// Twenty-one variables; DDLin_StatusCB and DDLin_Availability both refer to StatusCallback_StdLin,
// which passes the check because only names must be distinct.
inline constexpr Member kLinearisationVariables0000[] = {
    {.name = "DDLin_StatusCB", .item = "StatusCallback_StdLin"},
    {.name = "DDLin_Availability", .item = "StatusCallback_StdLin"},
    {.name = "DDLin_ProgressCB", .item = "ProgressCallback_StdLin"},
    {.name = "DDLin_TypeX", .item = "LinTypeX_StdLin"},
    {.name = "DDLin_TypeY", .item = "LinTypeY_StdLin"},
    {.name = "DDLin_TankList", .item = "LinTankList_StdLin"},
    {.name = "DDLin_OutputUnit", .item = "parLocalCustomerUnit_StdLin"},
    {.name = "DDLin_TableDisplayType", .item = "TableDisplayType"},
    {.name = "DD_ZudDeviceType", .item = "ZudDeviceType"},
    {.name = "DD_ZudDeviceVersion", .item = "ZudDeviceVersion"},
    {.name = "DD_ZudDeviceNameShort", .item = "ZudDeviceNameShort"},
    {.name = "DD_ZudDeviceNameLong", .item = "ZudDeviceNameLong"},
    {.name = "DD_ZudDeviceTableID", .item = "LinTable"},
    {.name = "DD_ZudDeviceChannelID", .item = "ZudChannelID_StdLin"},
    {.name = "DDLin_TriggerModified", .item = "LocalTableModified_StdLin"},
    {.name = "DDLin_InputUnit", .item = "parDistanceUnit"},
    {.name = "DD_DeviceState", .item = "parActualError"},
    {.name = "DD_Tag", .item = "parTagNumber"},
    {.name = "DD_OrderCode", .item = "parOrderCode"},
    {.name = "DD_DeviceAddress", .item = "parCommAddress"},
    {.name = "DD_DeviceSerialNumber", .item = "parSerialNumber"},
};

// var_collection_level_1 is also what the dynamic_variables array's element refers to, as a
// collection.
inline constexpr std::array kCollections = std::to_array<Collection>({
    {.name = "Label_Switch", .members = kLabelSwitch},
    {.name = "meas_val_unit", .label = "MEAS_VAL_UNIT", .members = kMeasValUnit},
    {.name = "var_collection_level_1", .label = texts::kLvl, .members = kVarCollectionLevel1},
    {.name = "DTMData", .members = kDtmData},
    {.name = "LinearisationMenus", .members = kLinearisationMenus},
    {.name = "LinearisationMethods", .members = kLinearisationMethods},
    {.name = "LinearisationTables", .members = kLinearisationTables},
    {.name = "LinearisationVariables", .members = kLinearisationVariables},
    {.name = "LinearisationArray_00", .members = kLinearisationArray00},
    {.name = "LinearisationMethods_00", .members = kLinearisationMethods00},
    {.name = "LinearisationVariables_00", .members = kLinearisationVariables00},
    {.name = "LinMenu_00", .members = kLinMenu00},
    {.name = "LinearisationMethods_00_00", .members = kLinearisationMethods0000},
    {.name = "LinearisationVariables_00_00", .label = "Lin-Variables", .members = kLinearisationVariables0000},
});

// The registry lookup and the quadratic name comparison run at compile time, so a bad member stops
// compilation.
static_assert([] {
  for (const auto& c : kCollections)
    for (std::size_t i = 0; i < c.members.size(); ++i) {
      if (registry::ordinal_of(c.members[i].item, c.members[i].kind) < 0) return false;
      for (std::size_t j = 0; j < i; ++j)
        if (c.members[j].name == c.members[i].name) return false;
    }
  return true;
}(), "every member names a registered item of its kind, and member names are unique in a collection");

}  // namespace kernel::menus
