// The one quoting of texts: each form on ordinary, awkward and long texts.
#include <gtest/gtest.h>

#include <string>

#include "ZORBase.h"

namespace {

// One row of the table: the text and form go in, quoted is the exact result, and what names the
// row when it fails.
struct QuoteCase {
  const char* what;
  std::string text;
  ZORQuoteForm form;
  std::string quoted;
};

TEST(Quote, EachFormShowsTextsAsItsReadersExpect) {
  // At 100 bytes it is longer than both cuts, 80 for a message and 40 for a cell, while a dump
  // must keep all of it.
  const std::string long100(100, 'a');
  const QuoteCase cases[] = {
      {"a name in a message", "Fx", ZORQuoteForm::Message, "'Fx'"},
      {"a message keeps UTF-8 and one line", "F\xC3\xA9\nx", ZORQuoteForm::Message,
       "'F\xC3\xA9\\x0ax'"},
      {"a message shows bad bytes", "a\xFF\xC3", ZORQuoteForm::Message, "'a\\xff\\xc3'"},
      {"a message cuts a long text", long100, ZORQuoteForm::Message,
       "'" + long100.substr(0, 80) + "...'"},
      {"a dump escapes what it reads back", "say \"a\\b\"\nend", ZORQuoteForm::Dump,
       "\"say \\\"a\\\\b\\\"\\nend\""},
      {"a dump keeps a long text whole", long100, ZORQuoteForm::Dump, "\"" + long100 + "\""},
      {"a cell as it stands", "12,5", ZORQuoteForm::Cell, "\"12,5\""},
      {"a cell cut after 40 bytes", long100, ZORQuoteForm::Cell,
       "\"" + long100.substr(0, 40) + "...\""},
      {"the empty text", "", ZORQuoteForm::Message, "''"},
  };
  // EXPECT_EQ rather than ASSERT_EQ, so one wrong form does not hide the rows after it.
  for (const QuoteCase& c : cases) EXPECT_EQ(c.quoted, ZORQuote(c.text, c.form)) << c.what;
}

}  // namespace
