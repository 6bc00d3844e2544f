// How the labels lay out their captions, read from what they paint: left-aligned, word-wrapped from
// the top or one line centred vertically, and the raised white copy on the readout only.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "appearance_values.h"
#include "published_values.h"
#include "ui/main_window.h"

namespace {

using namespace appearance;
using qvtest::Bounds;
using qvtest::Picture;

struct Layout {
  const char* name;
  qv::ControlNumber label;
  bool wrapped;  // broken into lines from the top; otherwise one line, centred vertically
  bool raised;   // a white copy one pixel right and down
};

// Every label is left-aligned.
const Layout kLayouts[] = {
    {"标签4", published::ctl::标签4, true, false},
    {"标签7", published::ctl::标签7, true, false},
    {"标签6", published::ctl::标签6, false, true},
    {"标签3", published::ctl::标签3, false, false},
};

class LabelLayoutTest : public ShownWindowTest {
 protected:
  int LineHeightOf(qv::ControlNumber label) const {
    const Font& row = FontOf(label);
    const HFONT font = MakeFontOf(row);
    const int height = qvtest::LineHeight(font);
    if (row.face != nullptr) ::DeleteObject(font);
    return height;
  }
  Picture WithCaption(qv::ControlNumber label, const char* caption) const {
    LabelOf(label).SetCaption(caption);
    return LabelPicture(label);
  }
};

int InkIn(const Picture& picture, COLORREF ink, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) count += picture.Has(x, y, ink) ? 1 : 0;
  }
  return count;
}

// The caption's glyphs stand where they stand in a cell drawn at the label's top-left corner
// (wrapped), or in a cell moved down to the label's middle (one line).
TEST_F(LabelLayoutTest, CaptionsStartAtTheLeftEdgeAtTheTopOrInTheMiddle) {
  for (const Layout& row : kLayouts) {
    SCOPED_TRACE(row.name);
    const COLORREF ink = ColoursOf(row.label).text;
    const Picture shown = LabelPicture(row.label);
    const Bounds text = qvtest::BoundsOf(shown, ink);
    const Bounds cell = qvtest::BoundsOf(ReferenceText(row.label), kBlack);
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(cell.empty());
    EXPECT_EQ(text.left, cell.left) << "not at the left edge:\n" << shown.Sketch(ink);
    const int above = text.top - cell.top;
    if (row.wrapped) {
      EXPECT_EQ(above, 0) << "the first line does not start at the top:\n" << shown.Sketch(ink);
    } else {
      // With 标签6's font the line is within a pixel of the label's height, so there only 标签3
      // tells the middle from the top.
      const int below = shown.height - above - LineHeightOf(row.label);
      EXPECT_LE(std::abs(above - below), 1) << above << " above the line, " << below << " below it:\n"
                                            << shown.Sketch(ink);
    }
  }
}

// A caption too long for the label: a wrapped label moves what does not fit to the next line, a
// one-line label keeps it on the line.
TEST_F(LabelLayoutTest, OnlyWrappedLabelsBreakALongCaption) {
  for (const Layout& row : kLayouts) {
    SCOPED_TRACE(row.name);
    const COLORREF ink = ColoursOf(row.label).text;
    const Picture word = WithCaption(row.label, "Drenlow");
    const Picture words = WithCaption(row.label, "Drenlow Drenlow Drenlow");
    const Bounds first = qvtest::BoundsOf(word, ink);
    ASSERT_FALSE(first.empty());
    ASSERT_LT(first.right + 4, words.width) << "the word alone fills the label";
    const int beside = InkIn(words, ink, first.right + 1, first.top, words.width, first.bottom);
    if (row.wrapped) {
      EXPECT_EQ(beside, 0) << "the next word stayed on the first line:\n" << words.Sketch(ink);
      EXPECT_EQ(InkIn(words, ink, 0, 0, words.width, first.bottom), InkIn(word, ink, 0, 0, word.width, first.bottom));
    } else {
      EXPECT_GT(beside, 0) << "the caption went on to another line:\n" << words.Sketch(ink);
      EXPECT_LE(qvtest::BoundsOf(words, ink).height(), LineHeightOf(row.label));
    }
  }
}

TEST_F(LabelLayoutTest, OnlyTheReadoutHasARaisedWhiteCopy) {
  for (const Layout& row : kLayouts) {
    SCOPED_TRACE(row.name);
    const COLORREF ink = ColoursOf(row.label).text;
    const Picture shown = LabelPicture(row.label);
    ASSERT_GT(shown.Count(ink), 0);
    if (!row.raised) {
      EXPECT_EQ(shown.Count(kWhite), 0) << "a raised copy:\n" << shown.Sketch(kWhite);
      continue;
    }
    // White exactly where the caption moved one pixel right and down is not covered by the caption.
    int misplaced = 0;
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        const bool copy = shown.Has(x - 1, y - 1, ink) && !shown.Has(x, y, ink);
        misplaced += (shown.At(x, y) == kWhite) != copy ? 1 : 0;
      }
    }
    EXPECT_GT(shown.Count(kWhite), 0);
    EXPECT_EQ(misplaced, 0) << "caption:\n" << shown.Sketch(ink) << "white:\n" << shown.Sketch(kWhite);
  }
}

}  // namespace
