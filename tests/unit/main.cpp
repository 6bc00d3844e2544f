// The unit test program's entry. GoogleTest's own printer also hands every failure to
// OutputDebugStringA; where 32-bit Wine runs under qemu-i386 the exception that call raises kills the
// program during its first failure report, so no later failure was ever seen. Failures are printed here
// instead, in GoogleTest's own form, and everything else goes to GoogleTest's printer.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

class FailurePrinter final : public testing::TestEventListener {
 public:
  explicit FailurePrinter(testing::TestEventListener* printer) : printer_(printer) {}

  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (result.type() == testing::TestPartResult::kSuccess) return;
    const char* file = result.file_name() != nullptr ? result.file_name() : "unknown file";
    const char* kind = result.type() == testing::TestPartResult::kSkip ? "Skipped" : "Failure";
    if (result.line_number() >= 0) {
      std::printf("%s:%d: %s\n%s\n", file, result.line_number(), kind, result.message());
    } else {
      std::printf("%s: %s\n%s\n", file, kind, result.message());
    }
    std::fflush(stdout);
  }

  void OnTestProgramStart(const testing::UnitTest& test) override { printer_->OnTestProgramStart(test); }
  void OnTestIterationStart(const testing::UnitTest& test, int i) override { printer_->OnTestIterationStart(test, i); }
  void OnEnvironmentsSetUpStart(const testing::UnitTest& test) override { printer_->OnEnvironmentsSetUpStart(test); }
  void OnEnvironmentsSetUpEnd(const testing::UnitTest& test) override { printer_->OnEnvironmentsSetUpEnd(test); }
  void OnTestSuiteStart(const testing::TestSuite& suite) override { printer_->OnTestSuiteStart(suite); }
  void OnTestCaseStart(const testing::TestCase& suite) override { printer_->OnTestCaseStart(suite); }
  void OnTestStart(const testing::TestInfo& info) override { printer_->OnTestStart(info); }
  void OnTestDisabled(const testing::TestInfo& info) override { printer_->OnTestDisabled(info); }
  void OnTestEnd(const testing::TestInfo& info) override { printer_->OnTestEnd(info); }
  void OnTestSuiteEnd(const testing::TestSuite& suite) override { printer_->OnTestSuiteEnd(suite); }
  void OnTestCaseEnd(const testing::TestCase& suite) override { printer_->OnTestCaseEnd(suite); }
  void OnEnvironmentsTearDownStart(const testing::UnitTest& test) override {
    printer_->OnEnvironmentsTearDownStart(test);
  }
  void OnEnvironmentsTearDownEnd(const testing::UnitTest& test) override { printer_->OnEnvironmentsTearDownEnd(test); }
  void OnTestIterationEnd(const testing::UnitTest& test, int i) override { printer_->OnTestIterationEnd(test, i); }
  void OnTestProgramEnd(const testing::UnitTest& test) override { printer_->OnTestProgramEnd(test); }

 private:
  std::unique_ptr<testing::TestEventListener> printer_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  if (testing::TestEventListener* printer = listeners.default_result_printer()) {
    listeners.Append(new FailurePrinter(listeners.Release(printer)));
  }
  return RUN_ALL_TESTS();
}
