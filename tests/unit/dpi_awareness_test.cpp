// The awareness of the display's scaling that the executable's manifest declares, as the loader took it
// for this process (the test program carries the program's resources, manifest included).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct ManifestSetting {
  const wchar_t* nameSpace;
  const wchar_t* name;
  const wchar_t* value;
};

constexpr ManifestSetting kSettings[] = {
    {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness", L"PerMonitorV2, PerMonitor"},
    {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware", L"true/pm"},
};

TEST(DpiAwareness, TheProcessManifestDeclaresPerMonitorAwareness) {
  for (const ManifestSetting& setting : kSettings) {
    SCOPED_TRACE(testing::Message() << setting.name);
    wchar_t value[128] = {};
    SIZE_T written = 0;
    // Null context and no flags: the process's default activation context, made from its manifest.
    const BOOL found = ::QueryActCtxSettingsW(0, nullptr, setting.nameSpace, setting.name, value,
                                              sizeof value / sizeof value[0], &written);
    ASSERT_TRUE(found) << "error " << ::GetLastError();
    EXPECT_EQ(std::wstring(value), setting.value);
  }
}

TEST(DpiAwareness, TheThreadIsPerMonitorAware) {
  // Windows 10 1607 and later; looked up, as Windows 7 lacks them.
  using GetContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
  using GetAwareness = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  ASSERT_NE(user32, nullptr);
  const auto threadContext =
      reinterpret_cast<GetContext>(reinterpret_cast<void*>(::GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
  const auto awarenessOf = reinterpret_cast<GetAwareness>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  ASSERT_NE(threadContext, nullptr);
  ASSERT_NE(awarenessOf, nullptr);
  // Per-monitor version 2 is a per-monitor awareness too; Wine 8 knows only version 1 and makes every
  // process per-monitor aware before it reads the manifest.
  EXPECT_EQ(awarenessOf(threadContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

}  // namespace
