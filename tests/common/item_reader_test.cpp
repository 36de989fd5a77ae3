// The item reader of the hand-off files.
#include "common/item_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/fault.h"

namespace vork {
namespace {

int16_t FaultOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Fault& f) {
    return f.number();
  }
  return 0;
}

TEST(ItemReader, ItemsMaySpreadOverLinesInAnyWay) {
  ItemReader items("1, 2.5\r\n  -3 ,\"A, B \" , plain text  \r\n4\r5\r\n6");
  EXPECT_EQ(items.ReadInteger(), 1);
  EXPECT_FLOAT_EQ(items.ReadReal(), 2.5f);
  EXPECT_FLOAT_EQ(items.ReadReal(), -3.0f);
  EXPECT_EQ(items.ReadText(), "A, B ");
  EXPECT_EQ(items.ReadText(), "plain text");
  EXPECT_EQ(items.ReadInteger(), 4);
  EXPECT_EQ(items.ReadInteger(), 5);
  EXPECT_EQ(items.ReadInteger(), 6);
  EXPECT_TRUE(items.AtEnd());
}

TEST(ItemReader, NumbersEndAtABlank) {
  ItemReader items("1 2,3");
  EXPECT_EQ(items.ReadInteger(), 1);
  EXPECT_EQ(items.ReadInteger(), 2);
  EXPECT_EQ(items.ReadInteger(), 3);
}

TEST(ItemReader, RealsAreRoundedOnceToSinglePrecision) {
  ItemReader items("0.1,1E-06,2.5D+01,.5");
  EXPECT_EQ(items.ReadReal(), 0.1f);
  EXPECT_EQ(items.ReadReal(), 1e-6f);
  EXPECT_EQ(items.ReadReal(), 25.0f);
  EXPECT_EQ(items.ReadReal(), 0.5f);
}

TEST(ItemReader, IntegersRoundHalfToEven) {
  ItemReader items("2.5,3.5,-2.5,32767");
  EXPECT_EQ(items.ReadInteger(), 2);
  EXPECT_EQ(items.ReadInteger(), 4);
  EXPECT_EQ(items.ReadInteger(), -2);
  EXPECT_EQ(items.ReadInteger(), 32767);
}

TEST(ItemReader, FaultsCarryTheirNumbers) {
  EXPECT_EQ(FaultOf([] { ItemReader("1,").ReadInteger(), ItemReader("").ReadReal(); }), 62);
  EXPECT_EQ(FaultOf([] {
              ItemReader items("1,\r\n  ");
              items.ReadInteger();
              items.ReadInteger();
            }),
            62);
  EXPECT_EQ(FaultOf([] { ItemReader("32768").ReadInteger(); }), 6);
  EXPECT_EQ(FaultOf([] { ItemReader("1E39").ReadReal(); }), 6);
  EXPECT_EQ(FaultOf([] { ItemReader("abc").ReadReal(); }), 13);
}

TEST(ItemReader, EveryByteOfAQuotedTextBelongsToIt) {
  // Colour attribute bytes: 26 is bright green on blue, not an end of file.
  ItemReader items("\"?O\x1a/\",\"\x1f\",7");
  EXPECT_EQ(items.ReadText(), "?O\x1a/");
  EXPECT_EQ(items.ReadText(), "\x1f");
  EXPECT_EQ(items.ReadInteger(), 7);
}

TEST(ItemReader, LinesAreCopiedWhole) {
  ItemReader items("first, line\r\nsecond\r\n\r\nlast");
  EXPECT_EQ(items.ReadLine(), "first, line");
  EXPECT_EQ(items.ReadLine(), "second");
  EXPECT_EQ(items.ReadLine(), "");
  EXPECT_EQ(items.ReadLine(), "last");
  EXPECT_EQ(FaultOf([&] { items.ReadLine(); }), 62);
}

// A file that holds a carriage return anywhere ends its lines there alone (a line feed straight
// after it belongs to the line end); a lone line feed in it is data. A file without any carriage
// return, as editors here write it, ends its lines at line feeds.
TEST(ItemReader, EachFileTakesOneLineEndRule) {
  ItemReader cr("HEAD\r\nA\nB\r\nC\rD\n");
  EXPECT_EQ(cr.ReadLine(), "HEAD");
  EXPECT_EQ(cr.ReadLine(), "A\nB");
  EXPECT_EQ(cr.ReadLine(), "C");
  EXPECT_EQ(cr.ReadLine(), "D\n");
  EXPECT_TRUE(cr.AtEnd());

  ItemReader cr_items("\"A\nB\",X\nY  \r\n7\r\n");
  EXPECT_EQ(cr_items.ReadText(), "A\nB");
  EXPECT_EQ(cr_items.ReadText(), "X\nY");
  EXPECT_EQ(cr_items.ReadInteger(), 7);
  EXPECT_EQ(FaultOf([] { ItemReader("5\n6\r\n").ReadInteger(); }), kFaultTypeMismatch);

  ItemReader lf("A\nB\n\nC");
  EXPECT_EQ(lf.ReadLine(), "A");
  EXPECT_EQ(lf.ReadLine(), "B");
  EXPECT_EQ(lf.ReadLine(), "");
  EXPECT_EQ(lf.ReadLine(), "C");
  ItemReader lf_items("1, 2.5\n  -3\n\n\"T\"\nplain  \n");
  EXPECT_EQ(lf_items.ReadInteger(), 1);
  EXPECT_FLOAT_EQ(lf_items.ReadReal(), 2.5f);
  EXPECT_FLOAT_EQ(lf_items.ReadReal(), -3.0f);
  EXPECT_EQ(lf_items.ReadText(), "T");
  EXPECT_EQ(lf_items.ReadText(), "plain");
  EXPECT_EQ(FaultOf([&] { lf_items.ReadText(); }), kFaultInputPastEnd);
}

}  // namespace
}  // namespace vork
