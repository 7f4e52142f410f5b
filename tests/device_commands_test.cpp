// The actions that write or read one device parameter through the indexed commands, the
// access-code backup around a mapping record, and the procedures that reset the
// configuration-changed flag or restart the device: the exact calls, what was sent and saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/kernel_host.hpp"

using platform::Variant;
using testing_support::KernelHost;

namespace {

// Each saved value as "name=type:value", for example "parReset=u8:1".
std::vector<std::string> saved(const refhost::RefHost& host) {
  std::vector<std::string> out;
  for (const auto& s : host.saved()) out.push_back(s.name + "=" + s.value.typed_string());
  return out;
}

// The scripted link's log as "via command/transaction" lines.
std::vector<std::string> sent(refhost::RefHost& host) {
  std::vector<std::string> out;
  for (const auto& e : dynamic_cast<refhost::ScriptedLink&>(host.link()).log)
    out.push_back(e.via + " " + std::to_string(e.command) +
                  (e.transaction >= 0 ? std::string("/").append(std::to_string(e.transaction)) : std::string()));
  return out;
}

refhost::ScriptedLink& script(KernelHost& k, std::vector<refhost::Answer> answers) {
  auto link = std::make_unique<refhost::ScriptedLink>();
  for (auto& a : answers) link->script.push_back(std::move(a));
  // The reference is taken before the unique_ptr is moved into the host, and it stays valid as
  // long as the host keeps that link.
  auto& ref = *link;
  k.host.set_link(std::move(link));
  return ref;
}

std::vector<std::string> without_creation(std::vector<std::string> calls) {
  // The first line is the services object's creation (and, for Send bodies, the buffer's).
  std::erase_if(calls, [](const std::string& l) {
    // rfind(prefix, 0) == 0 is a prefix test. CreateBuiltins lines are dropped wherever the text
    // appears, buffer lines only when they start with it.
    return l.find("CreateBuiltins") != std::string::npos || l.rfind("new IDDByteBuffer", 0) == 0 ||
           l.rfind("IDDByteBuffer#1.SetSize", 0) == 0;
  });
  return calls;
}

TEST(LocalRequests, TheEntryGoesToTheParameterTheLocalValueBackToZeroAndTheParameterIsWritten) {
  struct Case {
    const char* method;
    const char* parameter;
    const char* local;
    int number;
  };
  // Each method copies the local entry into its parameter, sets the local value back to 0, and
  // writes the parameter by its device number: 35 for reset, 68 for acknowledge.
  const Case cases[] = {{"post_edit_parReset_LOCAL", "parReset", "parReset_LOCAL", 35},
                        {"post_edit_parAcknowledgeAlarm_LOCAL", "parAcknowledgeAlarm", "parAcknowledgeAlarm_LOCAL", 68}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    KernelHost k;
    k.host.set_value(c.local, Variant::u8(1));
    k.host.execute_method(c.method);
    const std::string p = c.parameter, l = c.local;
    auto calls = k.calls();
    ASSERT_GE(calls.size(), 3u);
    // The frame: the 3-byte status buffer before the services object.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
              (std::vector<std::string>{"new IDDByteBuffer#1", "IDDByteBuffer#1.SetSize(3)",
                                        "IDDHostModel.CreateBuiltins(IDDMethod<" + std::string(c.method) + ">, \"" +
                                            c.method + "\") -> IDDBuiltins#1"}));
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 3, calls.end()),
              (std::vector<std::string>{"IDDBuiltins#1.AssignVar(\"" + p + "\", \"" + l + "\") -> -1",
                                        "IDDBuiltins#1.AssignLong(\"" + l + "\", 0) -> -1",
                                        "IDDBuiltins#1.AssignInt(\"variable_array_index\", " +
                                            std::to_string(c.number) + ") -> -1",
                                        "IDDBuiltins#1.SaveValues() -> -1",
                                        "IDDBuiltins#1.Send(175, IDDByteBuffer#1) -> 0",
                                        "IDDBuiltins#1.AbortRequested() -> 0"}));
    // The saved types come from the assigning calls: the parameter keeps u8, AssignLong gives i32,
    // AssignInt gives i16.
    EXPECT_EQ(saved(k.host), (std::vector<std::string>{p + "=u8:1", l + "=i32:0",
                                                        "variable_array_index=i16:" + std::to_string(c.number)}));
    EXPECT_EQ(sent(k.host), std::vector<std::string>{"Send 175"});
  }
}

TEST(WriteOutputDamping, WritesParameter42AndIgnoresTheReply) {
  // With reply codes 0 and 7 the calls are the same apart from Send's logged result, so the method
  // neither reads the reply nor saves anything.
  for (std::uint8_t code : {0, 7}) {
    SCOPED_TRACE(int(code));
    KernelHost k;
    script(k, {{.response_code = code}});
    k.host.execute_method("writeParOutputDamping");
    EXPECT_EQ(without_creation(k.calls()),
              (std::vector<std::string>{"IDDBuiltins#1.AssignInt(\"variable_array_index\", 42) -> -1",
                                        "IDDBuiltins#1.Send(175, IDDByteBuffer#1) -> " + std::to_string(code),
                                        "IDDBuiltins#1.AbortRequested() -> 0"}));
    EXPECT_TRUE(k.host.saved().empty());
  }
}

TEST(MappingRecord, ReadsTheErrorStateOnlyOnceARecordIsStarted) {
  // With a start value of 0 nothing is sent. With 1, command 174 goes out and no value is saved.
  for (std::uint8_t start : {0, 1}) {
    SCOPED_TRACE(int(start));
    KernelHost k;
    k.host.set_value("parStartMappingRecord", Variant::u8(start));
    k.host.execute_method("post_read_parStartMappingRecord");
    EXPECT_EQ(sent(k.host), start ? std::vector<std::string>{"SendCommand 174"} : std::vector<std::string>{});
    EXPECT_TRUE(k.host.saved().empty());
    if (start) {
      EXPECT_FALSE(k.host.has_value("variable_array_index")) << "nothing saved";
    }
  }
}

TEST(OperationCodeBackup, KeepsTheCodeWhileAMappingIsRecordedAndRestoresItAfterwards) {
  KernelHost k;
  k.host.set_value("parOperationCode", Variant::i32(958));
  k.host.set_value("parOperationCodeFlag", Variant::u8(0));
  // The first call of context code 1 stores the user's code, sets the flag, and writes the service
  // code. The second call only clears the flag.
  k.host.context_code = 1;
  // First call of the recording context: the user's code kept aside, the service code written.
  k.host.execute_method("backup_restore_parOperationCode");
  EXPECT_EQ(without_creation(k.calls()),
            (std::vector<std::string>{"IDDBuiltins#1.SetDeviceStatusAction(255, 0)",
                                      "IDDBuiltins#1.SetXmtrDeviceStatusAction(255, 0)",
                                      "IDDBuiltins#1.ContextCode() -> 1",
                                      "IDDBuiltins#1.IntValue(\"parOperationCodeFlag\") -> 0",
                                      "IDDBuiltins#1.AssignLong(\"parOperationCodeFlag\", 1) -> -1",
                                      "IDDBuiltins#1.AssignVar(\"parOperationCodeLocal\", \"parOperationCode\") -> -1",
                                      "IDDBuiltins#1.AssignLong(\"parOperationCode\", 52417) -> -1",
                                      "IDDBuiltins#1.SaveValues() -> -1"}));
  EXPECT_EQ(k.host.value("parOperationCodeLocal"), Variant::i32(958));
  EXPECT_TRUE(sent(k.host).empty());
  // Second call of the same context: only the flag is cleared.
  k.host.recorder().clear();
  k.host.execute_method("backup_restore_parOperationCode");
  EXPECT_EQ(k.host.value("parOperationCodeFlag"), Variant::i32(0));
  EXPECT_EQ(k.host.value("parOperationCode"), Variant::i32(52417));
  EXPECT_TRUE(sent(k.host).empty());
  // Any other context: the kept code is restored and written as parameter 0.
  for (std::int32_t context : {0, 2, -1}) {
    SCOPED_TRACE(context);
    k.host.context_code = context;
    k.host.set_value("parOperationCode", Variant::i32(52417));
    // The link's log is cleared for each context, so sent() shows only that context's command.
    dynamic_cast<refhost::ScriptedLink&>(k.host.link()).log.clear();
    k.host.execute_method("backup_restore_parOperationCode");
    EXPECT_EQ(k.host.value("parOperationCode"), Variant::i32(958));
    EXPECT_EQ(k.host.value("variable_array_index"), Variant::i16(0));
    EXPECT_EQ(sent(k.host), std::vector<std::string>{"SendCommandTrans 175/1"});
  }
}

TEST(OperationCodeBackup, TheServiceCodeComesFromTheSettings) {
  auto file = std::filesystem::temp_directory_path() / "device_commands_test.settings";
  // The settings file is named by the environment variable before KernelHost is built. The service
  // code is expected to come from it instead of the default 52417.
  std::ofstream(file) << "device_service_code = 4711\n";
  ::setenv("ZEKQMH_H7E550301_SETTINGS", file.c_str(), 1);
  KernelHost k;
  k.host.set_value("parOperationCodeFlag", Variant::u8(0));
  k.host.context_code = 1;
  k.host.execute_method("backup_restore_parOperationCode");
  ::unsetenv("ZEKQMH_H7E550301_SETTINGS");
  std::filesystem::remove(file);
  EXPECT_EQ(k.host.value("parOperationCode"), Variant::i32(4711));
}

TEST(OperationCodeBackup, AnAbortOfTheRestoringWriteSavesNothing) {
  KernelHost k;
  k.host.set_value("parOperationCode", Variant::i32(52417));
  k.host.set_value("parOperationCodeLocal", Variant::i32(958));
  // An abort on the first scripted answer: the restoring write must save nothing and leave the
  // operation code at 52417.
  script(k, {{.abort = true}});
  k.host.execute_method("backup_restore_parOperationCode");
  EXPECT_TRUE(k.host.saved().empty());
  EXPECT_EQ(k.host.value("parOperationCode"), Variant::i32(52417));
}

const std::string kRestartPrompt =
    "Attention !   Device will be restarted !\r\n \r\n \r\n Loss of information possible !";

// Each method shows a prompt and waits for Acknowledge. A confirm sends the command (38 or 42); a
// cancel asks for an abort, reads the abort-method list twice, and sends nothing.
TEST(ConfirmedCommands, AskThenSendUnlessTheUserCancels) {
  struct Case {
    const char* method;
    std::string prompt;
    int command;
  };
  const Case cases[] = {{"Reset_Config_changed_Flag", "Do you want to reset the 'Config Changed Flag' ?", 38},
                        {"Restart_Device", kRestartPrompt, 42}};
  for (const auto& c : cases) {
    for (bool cancel : {false, true}) {
      SCOPED_TRACE(std::string(c.method) + (cancel ? ", cancelled" : ", confirmed"));
      KernelHost k;
      // The queued answer is used by the one Acknowledge call in the method.
      k.host.cancel_acknowledge.push_back(cancel);
      k.host.execute_method(c.method);
      auto calls = without_creation(k.calls());
      ASSERT_GE(calls.size(), 3u);
      EXPECT_EQ(calls[0].rfind("IDDBuiltins#1.SetPromptItems(", 0), 0u) << calls[0];
      // format_arg quotes and escapes the prompt the same way the recorder traces arguments,
      // including the \r\n pairs.
      EXPECT_EQ(calls[1], "IDDBuiltins#1.Acknowledge(" + refhost::Traced::format_arg(std::string_view(c.prompt)) +
                              ", 0) -> " + (cancel ? "0" : "1"));
      std::vector<std::string> rest(calls.begin() + 2, calls.end());
      if (cancel) {
        EXPECT_EQ(rest, (std::vector<std::string>{"IDDBuiltins#1.AbortRequested() -> -1",
                                                  "IDDBuiltins#1.AbortMethods() -> IDDBuiltins#1.AbortMethods",
                                                  "IDDBuiltins#1.AbortMethods.Count() -> 0",
                                                  "IDDBuiltins#1.AbortMethods() -> IDDBuiltins#1.AbortMethods",
                                                  "IDDBuiltins#1.AbortMethods.Count() -> 0"}));
        EXPECT_TRUE(sent(k.host).empty());
      } else {
        EXPECT_EQ(rest, (std::vector<std::string>{"IDDBuiltins#1.AbortRequested() -> 0",
                                                  "IDDBuiltins#1.SetDeviceStatusAction(255, 0)",
                                                  "IDDBuiltins#1.SetXmtrDeviceStatusAction(255, 0)",
                                                  "IDDBuiltins#1.SendCommand(" + std::to_string(c.command) + ") -> 0",
                                                  "IDDBuiltins#1.AbortRequested() -> 0"}));
        EXPECT_EQ(sent(k.host), std::vector<std::string>{"SendCommand " + std::to_string(c.command)});
      }
      EXPECT_TRUE(k.host.saved().empty());
    }
  }
}

TEST(ClearConfigChangedFlag, ShowsTheResponseOnlyWhenItIsNotSuccess) {
  const std::vector<std::string> policy = {
      "IDDBuiltins#1.SetResponseCodesAction(0)", "IDDBuiltins#1.SetXmtrResponseCodesAction(0)",
      "IDDBuiltins#1.SetDeviceStatusAction(255, 0)", "IDDBuiltins#1.SetXmtrDeviceStatusAction(255, 0)"};
  // Response code 0 stops after one GetByte. Codes 5 and 16 read byte 0 again and show it with
  // DisplayResponseStatus for command 38.
  for (std::uint8_t code : {0, 5, 16}) {
    SCOPED_TRACE(int(code));
    KernelHost k;
    script(k, {{.response_code = code, .device_status = 0x40}});
    k.host.execute_method("__ZEK__ResetCCFMethod");
    auto expected = policy;
    const std::string c = std::to_string(code);
    expected.push_back("IDDBuiltins#1.Send(38, IDDByteBuffer#1) -> " + c);
    expected.push_back("IDDBuiltins#1.AbortRequested() -> 0");
    expected.push_back("IDDByteBuffer#1.GetByte(0) -> " + c);
    if (code != 0) {
      expected.push_back("IDDByteBuffer#1.GetByte(0) -> " + c);
      expected.push_back("IDDBuiltins#1.DisplayResponseStatus(38, " + c + ")");
      expected.push_back("IDDBuiltins#1.AbortRequested() -> 0");
    }
    auto calls = k.calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[1], "IDDByteBuffer#1.SetSize(3)");
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 3, calls.end()), expected);
    EXPECT_TRUE(k.host.saved().empty());
  }
}

TEST(ClearConfigChangedFlag, AnAbortOfTheSendReadsNoResponse) {
  KernelHost k;
  // With the send aborted, the response byte is never read and no status is shown, even with a
  // nonzero code scripted.
  script(k, {{.response_code = 5, .abort = true}});
  k.host.execute_method("__ZEK__ResetCCFMethod");
  for (const auto& line : k.calls()) {
    EXPECT_EQ(line.find("GetByte"), std::string::npos) << line;
    EXPECT_EQ(line.find("DisplayResponseStatus"), std::string::npos) << line;
  }
}

}  // namespace
