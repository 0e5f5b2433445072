// Running out of memory: every allocation that reading makes may fail, and
// then reading fails as for an unreadable file, leaving the object at its
// defaults; nothing escapes as an exception.
#include <gtest/gtest.h>

#include <string>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/system.h"
#include "alloc_failure.h"
#include "test_support.h"
#include "exchange_dump.h"

namespace {

const std::string& DefaultJson() {
  static const std::string json = [] {
    TGaibuData fresh;
    return tools::ExchangeJson(fresh);
  }();
  return json;
}

// Fails each allocation of reading the file in turn, from the first to the
// last that reading makes.
void ExpectEveryFailureToLeaveDefaults(const std::u16string& path) {
  DefaultJson();
  {
    // Once before counting, so that what the first read sets up once for
    // the whole program (the token table of the thread) is not counted.
    TGaibuData data;
    ASSERT_TRUE(data.OpenTempFile(path));
  }
  std::int64_t total = 0;
  {
    TGaibuData data;
    test::FailingAllocations counting(0);
    ASSERT_TRUE(data.OpenTempFile(path));
    total = counting.Allocations();
  }
  ASSERT_GT(total, 0);
  for (std::int64_t k = 1; k <= total; ++k) {
    SCOPED_TRACE(k);
    TGaibuData data;
    bool read, failed;
    {
      test::FailingAllocations failing(k);
      read = data.OpenTempFile(path);
      failed = failing.Failed();
    }
    ASSERT_TRUE(failed);
    ASSERT_FALSE(read);
    EXPECT_EQ(data.LastReadFailure(), TGaibuData::TReadFailure::kOutOfMemory);
    ASSERT_EQ(tools::ExchangeJson(data), DefaultJson());
  }
}

TEST(OutOfMemory, EveryFailedAllocationWhileReadingLeavesTheDefaults) {
  for (const char16_t* name : {u"every_kind.txt", u"sample_cp932.txt", u"sample_utf16le.txt"}) {
    SCOPED_TRACE(platform::ToUtf8(name));
    ExpectEveryFailureToLeaveDefaults(test::Fixture(name));
  }
}

TEST(OutOfMemory, ALineTooLongForTheMemoryFailsTheRead) {
  test::ScratchDir dir;
  std::string bytes = "hp1 1 2\r\nch 0 0 1 0 \"";
  bytes.append(8u << 20, 'x');
  const std::u16string path = dir.Write(u"JWC_TEMP.TXT", bytes);
  TGaibuData data;
  bool read;
  {
    test::FailingAllocations failing(0, 4u << 20);
    read = data.OpenTempFile(path);
  }
  EXPECT_FALSE(read);
  EXPECT_EQ(data.LastReadFailure(), TGaibuData::TReadFailure::kOutOfMemory);
  EXPECT_EQ(data.IPointN, 0);
  // With the memory there, the same file reads, and the text is held once.
  EXPECT_TRUE(data.OpenTempFile(path));
  EXPECT_EQ(data.LastReadFailure(), TGaibuData::TReadFailure::kNone);
  ASSERT_EQ(data.EntTextN, 1);
  EXPECT_EQ(data.EntText[0].st.size(), 8u << 20);
}

TEST(OutOfMemory, AMissingFileIsUnreadableNotOutOfMemory) {
  test::ScratchDir dir;
  TGaibuData data;
  EXPECT_FALSE(data.OpenTempFile(dir.Path(u"JWC_TEMP.TXT")));
  EXPECT_EQ(data.LastReadFailure(), TGaibuData::TReadFailure::kUnreadable);
}

}  // namespace
