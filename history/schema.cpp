#include "history/schema.hpp"

#include "history/store.hpp"

namespace history::schema {

namespace {

// Version 1: a device once (its identity: maker, type, id), each change's intent once and its
// outcome in a table of its own, so that a record is only ever added, never rewritten, and an
// intent without an outcome row is a change whose outcome is unknown.
constexpr std::string_view kVersion1[] = {
    "CREATE TABLE schema_version (version {integer} NOT NULL)",
    "CREATE TABLE devices (id {id}, manufacturer {integer} NOT NULL, device_type {integer} NOT NULL, "
    "device_id {integer} NOT NULL, UNIQUE (manufacturer, device_type, device_id))",
    "CREATE TABLE changes (id {id}, device {integer} NOT NULL REFERENCES devices (id), tag {bytes} NOT NULL, "
    "time TEXT NOT NULL, kind TEXT NOT NULL, variable {bytes} NOT NULL, value_before {bytes}, value_asked {bytes}, "
    "link {bytes} NOT NULL, user_name {bytes} NOT NULL, request {bytes} NOT NULL, ddhost_version TEXT NOT NULL, "
    "component_version TEXT NOT NULL)",
    "CREATE TABLE outcomes (change_id {integer} PRIMARY KEY REFERENCES changes (id), time TEXT NOT NULL, "
    "result TEXT NOT NULL, response_code {integer}, value_now {bytes}, failure {bytes} NOT NULL)",
    "INSERT INTO schema_version (version) VALUES (1)",
};

// Version 2: the page's client address and the station and process that asked (an intent left
// open by a process that still runs is not settled by another), uploads kept whole as
// snapshots, and the look-ups by device and time indexed.
constexpr std::string_view kVersion2[] = {
    "ALTER TABLE changes ADD COLUMN client {bytes}",
    "ALTER TABLE changes ADD COLUMN station {bytes}",
    "ALTER TABLE changes ADD COLUMN process {integer}",
    "CREATE TABLE snapshots (id {id}, device {integer} NOT NULL REFERENCES devices (id), tag {bytes} NOT NULL, "
    "time TEXT NOT NULL, link {bytes} NOT NULL, user_name {bytes} NOT NULL, client {bytes}, request {bytes} NOT NULL, "
    "station {bytes}, process {integer}, ddhost_version TEXT NOT NULL, component_version TEXT NOT NULL, "
    "data {bytes} NOT NULL)",
    "CREATE INDEX changes_by_device ON changes (device, time)",
    "CREATE INDEX snapshots_by_device ON snapshots (device, time)",
    "UPDATE schema_version SET version = 2",
};

constexpr std::span<const std::string_view> kSteps[] = {kVersion1, kVersion2};
static_assert(std::size(kSteps) == kSchemaVersion, "one step for every version of the schema");

}  // namespace

std::span<const std::span<const std::string_view>> steps() { return kSteps; }

}  // namespace history::schema
