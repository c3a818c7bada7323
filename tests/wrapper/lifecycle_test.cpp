// Loading, binding and teardown, with a scripted platform.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "fake_module_system.h"
#include "injected_wrapper.h"
#include "platform/platform.h"
#include "sdk_double/sdk_double.h"
#include "sdk_double/sdk_double_client.h"
#include "wrapper/wrapper_core.h"
#include "wrapper_test_support.h"

namespace ZemLogin::testing {
namespace {

// Checks how the wrapper finds, loads, binds and releases the SDK library. Tests on the
// Windows-style platform script the paths and load results and look at what was asked for; no real
// library is loaded, so initialisation fails there. Tests on PlatformWithDouble bind the SDK
// double and look at the calls it recorded and its count of live objects. The double's state is
// shared by the whole process, so those tests declare SdkDoubleReset before the wrapper, which is
// then destroyed first.
std::shared_ptr<FakeModuleSystem> WindowsPlatform() {
  return std::make_shared<FakeModuleSystem>(FakeModuleSystem::WindowsNames());
}

// All three strings are present and non-empty, so a false result comes from the load, the binding
// or the SDK's Init, not from the argument check.
bool Init(WrapperCore& wrapper, bool isTestEnv = false) {
  return wrapper.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), false, isTestEnv);
}

TEST(LifecycleTest, AbsentOrEmptyArgumentLoadsNothing) {
  struct Row {
    const char* name;
    HostString version, appId, appKey;
  };
  const Row rows[] = {
      {"empty version", H(u""), H(u"id"), H(u"key")},
      {"absent version", kAbsent, H(u"id"), H(u"key")},
      {"empty app id", H(u"1"), H(u""), H(u"key")},
      {"absent app id", H(u"1"), kAbsent, H(u"key")},
      {"empty key", H(u"1"), H(u"id"), H(u"")},
      {"absent key", H(u"1"), H(u"id"), kAbsent},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto modules = WindowsPlatform();
    // A usable bridge path is scripted, so that only the argument check can keep the lists below
    // empty.
    modules->bridgePath = u"D:\\Apps\\Kelvara.dll";
    WrapperCore wrapper(modules);
    EXPECT_FALSE(wrapper.InitWrapper(row.version, row.appId, row.appKey, false, false));
    EXPECT_FALSE(wrapper.InitWrapperEx(row.version, row.appId, row.appKey, false, false, true));
    // Not even the bridge's own path is looked up: the arguments are checked before the platform
    // is asked for anything.
    EXPECT_TRUE(modules->modulePathQueries.empty());
    EXPECT_TRUE(modules->loadedAtPath.empty());
    EXPECT_TRUE(modules->loadedFromSystem.empty());
    EXPECT_TRUE(modules->debugLines.empty());
  }
}

TEST(LifecycleTest, LibraryIsLoadedFromTheBridgeFolder) {
  auto modules = WindowsPlatform();
  modules->bridgePath = u"D:\\Apps\\Kelvara.dll";
  WrapperCore wrapper(modules);
  EXPECT_FALSE(Init(wrapper));  // the scripted load fails
  EXPECT_EQ(modules->modulePathQueries, std::vector<std::u16string>{u"Kelvara.dll"});
  // The bridge path is cut after its last separator, leaving D:\Apps\, and the SDK's file name is
  // put in place of the bridge's.
  EXPECT_EQ(modules->loadedAtPath, std::vector<std::u16string>{u"D:\\Apps\\quonzem.dll"});
  EXPECT_TRUE(modules->loadedFromSystem.empty());
  EXPECT_EQ(modules->debugLines, std::vector<std::u16string>{u"[tmv] D:\\Apps\\quonzem.dll"});
}

TEST(LifecycleTest, BareNameWhenTheBridgeFolderIsUnknown) {
  struct Row {
    const char* name;
    std::optional<std::u16string> bridgePath;
    bool debugLine;
  };
  // A separator at index 0 counts as no folder: \Kelvara.dll leads to quonzem.dll, not to
  // \quonzem.dll. The debug line depends on the bridge module being found, not on a folder being
  // known, so only the first row goes without it.
  const Row rows[] = {
      {"bridge module not loaded", std::nullopt, false},
      {"no separator in its path", u"Kelvara.dll", true},
      {"separator only at index 0", u"\\Kelvara.dll", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto modules = WindowsPlatform();
    modules->bridgePath = row.bridgePath;
    WrapperCore wrapper(modules);
    EXPECT_FALSE(Init(wrapper));
    EXPECT_TRUE(modules->loadedAtPath.empty());
    EXPECT_EQ(modules->loadedFromSystem, std::vector<std::u16string>{u"quonzem.dll"});
    if (row.debugLine) {
      EXPECT_EQ(modules->debugLines, std::vector<std::u16string>{u"[tmv] quonzem.dll"});
    } else {
      EXPECT_TRUE(modules->debugLines.empty());
    }
  }
}

TEST(LifecycleTest, LongBridgePathIsUsedWhole) {
  // Longer than the 260 characters of a classic Windows path buffer.
  const std::u16string folder = u"D:\\" + std::u16string(300, u'x') + u"\\";
  auto modules = WindowsPlatform();
  modules->bridgePath = folder + u"Kelvara.dll";
  WrapperCore wrapper(modules);
  EXPECT_FALSE(Init(wrapper));
  // The folder has 3 + 300 + 1 = 304 characters and either file name adds 11, so a path cut at 260
  // would lose its file name and fail this comparison.
  EXPECT_EQ(modules->loadedAtPath, std::vector<std::u16string>{folder + u"quonzem.dll"});
}

TEST(LifecycleTest, MissingExportFreesTheLibrary) {
  auto modules = WindowsPlatform();
  modules->bridgePath = u"D:\\Apps\\Kelvara.dll";
  // Its address serves as a non-null module handle. With forwarding off the fake only hands it
  // back and records it, so nothing is loaded or freed for real.
  int fakeModule = 0;
  modules->loadResult = &fakeModule;
  modules->exportResult = nullptr;
  WrapperCore wrapper(modules);
  EXPECT_FALSE(Init(wrapper));
  EXPECT_EQ(modules->freed, std::vector<platform::ModuleHandle>{&fakeModule});
}

TEST(LifecycleTest, NullFactoryResultFreesTheLibrary) {
  SdkDoubleReset reset;
  sdkdouble_set_factory_null(1);
  auto modules = PlatformWithDouble();
  WrapperCore wrapper(modules);
  EXPECT_FALSE(Init(wrapper));
  // The free is also forwarded to the real platform. The double stays loaded because the test
  // program links it, so its counters can still be read.
  EXPECT_EQ(modules->freed.size(), 1u);
  EXPECT_EQ(sdkdouble_live_objects(), 0);
  EXPECT_TRUE(SdkCalls().empty());
  wrapper.SendAnonymousRequest();
  EXPECT_TRUE(SdkCalls().empty()) << "an unbound wrapper must not reach the SDK";
}

TEST(LifecycleTest, InitialisationCallsInOrder) {
  struct Row {
    const char* name;
    bool ex, isUseWS, isTestEnv, isHome;
    std::vector<SdkCall> expected;
  };
  const SdkCall setCallBack{kSetCallBack, {"sink"}};
  const SdkCall initHome{kInit, {"appid", "appkey", "PC", "1.0", "true"}};
  const SdkCall initAway{kInit, {"appid", "appkey", "PC", "1.0", "false"}};
  // The flags stand in the order ex, isUseWS, isTestEnv, isHome, which is not the argument order
  // of the calls below. The callback is set before Init, so the sink is in place while Init runs.
  // SetUseAPPNetRequest belongs to the Ex form and passes isUseWS on, true or false; SetTestEnv is
  // called only when isTestEnv is true.
  const Row rows[] = {
      {"plain", false, false, false, false, {setCallBack, initAway}},
      {"plain, test environment",
       false,
       false,
       true,
       true,
       {setCallBack, initHome, {kSetTestEnv, {"true"}}}},
      {"ex without ws",
       true,
       false,
       false,
       false,
       {setCallBack, initAway, {kSetUseAPPNetRequest, {"false"}}}},
      {"ex with ws, test environment",
       true,
       true,
       true,
       false,
       {setCallBack, initAway, {kSetUseAPPNetRequest, {"true"}}, {kSetTestEnv, {"true"}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Reset for each row, since the whole call list is compared and calls of an earlier row would
    // break the match.
    SdkDoubleReset reset;
    WrapperCore wrapper(PlatformWithDouble());
    const bool ok = row.ex ? wrapper.InitWrapperEx(H(u"1.0"), H(u"appid"), H(u"appkey"), row.isHome,
                                                   row.isTestEnv, row.isUseWS)
                           : wrapper.InitWrapper(H(u"1.0"), H(u"appid"), H(u"appkey"), row.isHome,
                                                 row.isTestEnv);
    EXPECT_TRUE(ok);
    EXPECT_EQ(SdkCalls(), row.expected);
  }
}

TEST(LifecycleTest, FalseInitStillBindsAndRunsTheLaterSteps) {
  SdkDoubleReset reset;
  sdkdouble_set_init_result(0);
  WrapperCore wrapper(PlatformWithDouble());
  EXPECT_FALSE(wrapper.InitWrapperEx(H(u"1.0"), H(u"appid"), H(u"appkey"), false, true, false));
  // Calls 0 and 1 are SetCallBack and Init. The assertion ends the test before the indexing below
  // could run past the list.
  ASSERT_EQ(SdkCalls().size(), 4u);
  EXPECT_EQ(SdkCalls()[2], (SdkCall{kSetUseAPPNetRequest, {"false"}}));
  EXPECT_EQ(SdkCalls()[3], (SdkCall{kSetTestEnv, {"true"}}));
  // A false Init leaves the object bound, unlike a null factory result, so this request still
  // reaches the SDK.
  wrapper.SendAnonymousRequest();
  EXPECT_EQ(SdkCalls().back(), (SdkCall{kSendAnonymousRequest, {"Anonymou_Login"}}));
}

TEST(LifecycleTest, DisposeReleasesOnceAndUnbinds) {
  SdkDoubleReset reset;
  WrapperCore wrapper(PlatformWithDouble());
  ASSERT_TRUE(Init(wrapper));
  EXPECT_EQ(sdkdouble_live_objects(), 1);
  wrapper.Dispose();
  wrapper.Dispose();
  EXPECT_EQ(sdkdouble_live_objects(), 0);
  EXPECT_EQ(SdkCallsAt(kRelease).size(), 1u);
  // The release is itself a recorded call, so the mark is taken after it and only later calls
  // count.
  const std::size_t mark = SdkCalls().size();
  wrapper.SendAnonymousRequest();
  wrapper.Logout();
  EXPECT_FALSE(wrapper.GetOTP().has_value());
  EXPECT_TRUE(CallsSince(mark).empty());
  EXPECT_EQ(sdkdouble_send_to_app("{}", 2), 0) << "the released object's sink must be gone";
}

TEST(LifecycleTest, SecondInitialisationTearsTheFirstBindingDown) {
  SdkDoubleReset reset;
  // The core is needed to initialise and the C++ layer to subscribe to the event, so this test
  // uses the wrapper that offers both.
  InjectedWrapper wrapper(PlatformWithDouble());
  ASSERT_TRUE(Init(wrapper.core()));
  ASSERT_TRUE(Init(wrapper.core()));
  // Two objects made, one alive and one release together show that the second initialisation
  // released the first object.
  EXPECT_EQ(sdkdouble_created_objects(), 2);
  EXPECT_EQ(sdkdouble_live_objects(), 1);
  EXPECT_EQ(SdkCallsAt(kRelease).size(), 1u);
  // The new object's sink reaches the host.
  int heard = 0;
  wrapper.OnSDKLogMsg += [&](const HostString&) { ++heard; };
  EXPECT_EQ(sdkdouble_callback_log("line", 4), 1);
  EXPECT_EQ(heard, 1);
}

TEST(LifecycleTest, WrapperCanBeInitialisedAgainAfterDispose) {
  SdkDoubleReset reset;
  auto modules = PlatformWithDouble();
  WrapperCore wrapper(modules);
  ASSERT_TRUE(Init(wrapper));
  wrapper.Dispose();
  ASSERT_TRUE(Init(wrapper));
  EXPECT_EQ(sdkdouble_live_objects(), 1);
  // Each load is recorded under the pretend folder, whatever library is really opened. Two entries
  // show that the library is loaded again after Dispose, not kept from the first binding.
  EXPECT_EQ(modules->loadedAtPath.size(), 2u);
}

TEST(LifecycleTest, DestructorReleasesTheSdkObject) {
  SdkDoubleReset reset;
  {
    // The inner scope ends the wrapper without a call to Dispose, so the count below shows the
    // destructor's work alone.
    WrapperCore wrapper(PlatformWithDouble());
    ASSERT_TRUE(Init(wrapper));
  }
  EXPECT_EQ(sdkdouble_live_objects(), 0);
}

}  // namespace
}  // namespace ZemLogin::testing

namespace ZemLogin::testing {
namespace {

TEST(SinkContainmentTest, ContainedExceptionIsReportedAsOneDebugLineNamingTheOperation) {
  SdkDoubleReset reset;
  auto modules = PlatformWithDouble();
  InjectedWrapper wrapper(modules);
  ASSERT_TRUE(Init(wrapper.core()));
  wrapper.OnSendToServer +=
      [](std::uint64_t, const HostString&) { throw std::runtime_error("secret payload text"); };
  // Initialisation has already written its own debug line, so the test counts from here.
  const std::size_t before = modules->debugLines.size();
  // The double gets its normal return although the handler threw: the exception stops in the sink
  // and does not pass into the SDK. The payload repeats the exception's text, so the search for
  // "secret" below would catch a leak from either.
  EXPECT_EQ(sdkdouble_send_to_server(1, "secret payload text"), 1);
  ASSERT_EQ(modules->debugLines.size(), before + 1);
  const std::u16string& line = modules->debugLines.back();
  EXPECT_NE(line.find(u"ZEMWatcher::SendToServer"), std::u16string::npos);
  EXPECT_EQ(line.find(u"secret"), std::u16string::npos) << "the line must not carry the payload";
}

}  // namespace
}  // namespace ZemLogin::testing
