// XY plot services and curve data.
//
// Line properties from resources, colour packing, text splitting, the plot manager of a model, and
// the curve data's answers to the plot.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "QELEFeaCurveData.h"
#include "QELFeaSibling.h"
#include "QELFeaXYPlotServices.h"
#include "ZORCatalog.h"
#include "ZORModel.h"

namespace {
// Checks the plot services, which read line properties from catalog resources, pack colours, split
// texts and find the plot manager of a feature, and then the curve data object that answers a plot
// about its points, labels, markers and segments. The service tests share this fixture: it resets
// the catalog store before and after each test and clears the error records before it, so that
// resources and assertions of one test do not reach the next. The curve data tests need no
// fixture, as each fills an object of its own through the setters and reads it back.
class XYPlotServices : public testing::Test {
 protected:
  void SetUp() override {
    ZORCatalogStore::Reset();
    QELFeaErrorManager::ClearRecords();
  }
  void TearDown() override { ZORCatalogStore::Reset(); }

  // The start values of -1 differ from the results expected below, so a property the service does
  // not write is noticed.
  struct Line {
    int color = -1, width = -1, style = -1;
  };
  // Catalog and line prefix are fixed; a test varies the name and the resources it defined before
  // the call.
  static Line Read(const ZORString& iSecond) {
    Line l;
    EXPECT_EQ(QELFeaXYPlotServices::GetLinePropertiesFromResource("PlotCat", "Line", iSecond,
                                                                  l.color, l.width, l.style),
              S_OK);
    return l;
  }
  // Searches the whole record list and counts only entries flagged as assertions, so other records
  // around the wanted one do not matter.
  static bool HasAssertion(const std::string& iText) {
    for (const auto& r : QELFeaErrorManager::GetRecords())
      if (r.assertion && r.text == iText) return true;
    return false;
  }
};

// Each call starts with a new list, so the result holds the pieces of that call alone.
std::vector<std::string> Split(const std::string& iText, const std::string& iSeparator = "\n") {
  ZORListValZORUnicodeString pieces;
  EXPECT_EQ(QELFeaXYPlotServices::SplitLineIntoStrings(iText, iSeparator, pieces), S_OK);
  std::vector<std::string> out;
  for (const auto& p : pieces) out.push_back(p.str());
  return out;
}

ZORRawColldouble Values(std::vector<double> v) {
  return ZORRawColldouble(std::move(v));
}
}  // namespace

TEST_F(XYPlotServices, LinePropertiesFromKeysWithoutPointBeforeColor) {
  // The key is the line prefix, a point, then name and property run together: "Line" + "." +
  // "XYPlot" + "Color".
  ZORRscCatalog::DefineResource("PlotCat", "Line.XYPlotColor", "255 0 0");
  ZORRscCatalog::DefineResource("PlotCat", "Line.XYPlotWidth", "3");
  ZORRscCatalog::DefineResource("PlotCat", "Line.XYPlotStyle", "2");
  Line l = Read("XYPlot");
  // Red is in the highest byte and alpha in the lowest: 255 0 0 gives FF 00 00 and then FF. The
  // cast is needed because this value is negative as an int.
  EXPECT_EQ(static_cast<unsigned>(l.color), 0xFF0000FFu);
  EXPECT_EQ(l.width, 3);
  EXPECT_EQ(l.style, 2);
}

TEST_F(XYPlotServices, MissingColourFallsBackToTheDefaultThenZero) {
  // With no resource at all the colour is 0, even in its alpha byte, while width and style are 1.
  Line none = Read("XYPlot");
  EXPECT_EQ(none.color, 0);
  EXPECT_EQ(none.width, 1);
  EXPECT_EQ(none.style, 1);
  // Commas separate the numbers as well as blanks do: 0, 128, 255 become the bytes 00, 80 and FF,
  // followed by alpha FF.
  ZORRscCatalog::DefineResource("PlotCat", "DefaultLine.Color", "0, 128, 255");
  // A style that is present but not a number reads as 0, unlike a missing one, which reads as 1.
  ZORRscCatalog::DefineResource("PlotCat", "Line.XYPlotStyle", "abc");
  Line fallback = Read("XYPlot");
  EXPECT_EQ(static_cast<unsigned>(fallback.color), 0x0080FFFFu);
  EXPECT_EQ(fallback.style, 0);
}

TEST_F(XYPlotServices, DynamicNamesReadKeysOfTheirPrefix) {
  ZORRscCatalog::DefineResource("PlotCat", "CYCLEINI.Color", "1 2 3");
  ZORRscCatalog::DefineResource("PlotCat", "CYCLEINI.Width", "4");
  ZORRscCatalog::DefineResource("PlotCat", "CYCLEINI.Style", "3");
  // The name is cut at the underscore and the "Line" prefix plays no part, so CYCLEINI_step2 reads
  // CYCLEINI.Color, with a point before the property.
  Line l = Read("CYCLEINI_step2");
  EXPECT_EQ(static_cast<unsigned>(l.color), 0x010203FFu);
  EXPECT_EQ(l.width, 4);
  EXPECT_EQ(l.style, 3);

  // A name is dynamic when it contains CYCLEINI or ERI, in capitals and at any place: SERIES_1
  // holds ERI, while eri_1 does not count. The key uses the name up to its first underscore, or
  // the whole name if there is none. For a plain name the keys passed in stay as they were, here
  // "keep".
  struct Case {
    const char* name;
    bool dynamic;
    const char* colorKey;
  } cases[] = {{"XYPlot", false, "keep"},
               {"SERIES_1", true, "SERIES.Color"},
               {"CYCLEINI_a_b", true, "CYCLEINI.Color"},
               {"ERI", true, "ERI.Color"},
               {"xCYCLEINIx", true, "xCYCLEINIx.Color"},
               {"eri_1", false, "keep"}};
  for (const auto& c : cases) {
    ZORString color = "keep", style = "keep", width = "keep";
    EXPECT_EQ(QELFeaXYPlotServices::isDynamicPlot(c.name, color, style, width), c.dynamic)
        << c.name;
    EXPECT_EQ(color, c.colorKey) << c.name;
  }
}

TEST_F(XYPlotServices, RGBPacksLowBytesWithOpaqueAlpha) {
  EXPECT_EQ(static_cast<unsigned>(QELFeaXYPlotServices::GetIntegerFromRGB(255, 0, 0)), 0xFF0000FFu);
  // Only the low 8 bits of each channel count: 0x1FF gives FF, 0x102 gives 02 and 0x303 gives 03.
  // Without the mask the upper bits would spill into the neighbouring channel.
  EXPECT_EQ(static_cast<unsigned>(QELFeaXYPlotServices::GetIntegerFromRGB(0x1FF, 0x102, 0x303)),
            0xFF0203FFu);
  // Black still carries its alpha byte, which keeps it apart from the 0 that stands for a missing
  // colour.
  EXPECT_EQ(QELFeaXYPlotServices::GetIntegerFromRGB(0, 0, 0), 0xFF);
}

TEST_F(XYPlotServices, SplittingTextsIntoLines) {
  // Two separators in a row give no empty piece, and neither do leading or trailing ones.
  EXPECT_EQ(Split("a\nb\n\nc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Split("\n\nline\n"), (std::vector<std::string>{"line"}));
  EXPECT_TRUE(Split("").empty());
  EXPECT_TRUE(Split("\n\n").empty());
  EXPECT_EQ(Split("x,y", ","), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(Split("whole", ""), (std::vector<std::string>{"whole"}));

  ZORUnicodeString text = "key=value=more", first;
  // The text is changed in place and keeps the separator at its front, so a caller who wants the
  // next piece has to step over it first.
  EXPECT_EQ(QELFeaXYPlotServices::GetFirstString(text, "=", first), S_OK);
  EXPECT_EQ(first, "key");
  EXPECT_EQ(text, "=value=more");
  // Without a separator the whole text is handed over as the first string.
  text = "plain";
  QELFeaXYPlotServices::GetFirstString(text, "=", first);
  EXPECT_EQ(first, "plain");
  EXPECT_EQ(text, "");
}

TEST_F(XYPlotServices, PlotManagerOfAModelIsFoundAgain) {
  ZORModelBuilder b;
  b.Type("Case");
  b.Feature("Case", "Case");
  auto model = b.Build();
  ZORISpecObject_var feature = model->FindFeature("Case");
  ZORIPltManager_var first, second, fromEditor;
  ASSERT_EQ(QELFeaXYPlotServices::GetXYPlotManager(feature, first), S_OK);
  ASSERT_EQ(QELFeaXYPlotServices::GetXYPlotManager(feature, second), S_OK);
  // Compared by address: the second call returns the manager of the first one and makes no new
  // one.
  EXPECT_EQ(first.get(), second.get());
  ZORIPLMComponent_var plm;
  ZORSimAccessServices::GetPLMCompFromFeature(feature, plm);
  ZORListValZORString names;
  plm->ListContainerNames(names);
  // Two requests have left a single container on the component.
  EXPECT_EQ(names, ZORListValZORString({"VolatileContainer"}));

  // This overload takes the feature from the current editor and fails while none is set.
  EXPECT_EQ(QELFeaXYPlotServices::GetXYPlotManager(fromEditor), E_FAIL);
  EXPECT_TRUE(HasAssertion("NULL != pFrmEditor"));
  ZORVar<ZORFrmEditor> editor = ZORVar<ZORFrmEditor>::Adopt(new ZORFrmEditor(feature));
  ZORFrmEditor::SetCurrentEditor(editor);
  ASSERT_EQ(QELFeaXYPlotServices::GetXYPlotManager(fromEditor), S_OK);
  EXPECT_EQ(fromEditor.get(), first.get());
  ZORFrmEditor::SetCurrentEditor(nullptr);

  ZORISpecObject_var none;
  // Preset to a real manager to show that a failing call leaves the output alone.
  ZORIPltManager_var untouched = first;
  EXPECT_EQ(QELFeaXYPlotServices::GetXYPlotManager(none, untouched), E_FAIL);
  EXPECT_TRUE(HasAssertion("NULL_var != ispFeature"));
  EXPECT_EQ(untouched.get(), first.get());
}

// ---------------------------------------------------------------------------------------------
TEST(CurveData, ValuesRangesAndIndexBounds) {
  auto data = ZORVar<QELEFeaCurveData>::Adopt(new QELEFeaCurveData);
  // All values are negative, so a maximum that started from 0 would come out as 0 and not as -2.
  data->SetAbscissaData(Values({-5, -2, -9}));
  float lo = 0, hi = 0, v = 42;
  data->GetAbscissaRange(lo, hi);
  EXPECT_EQ(lo, -9.0f);
  EXPECT_EQ(hi, -2.0f);
  int n = 0;
  data->GetNumAbscissa(n);
  EXPECT_EQ(n, 3);
  // Indexes count from 1, so with three values both 0 and 4 are out of range, and v keeps its 42.
  for (int bad : {0, 4, -1}) {
    EXPECT_EQ(data->GetAbscissa(bad, v), E_FAIL) << bad;
    EXPECT_EQ(v, 42.0f);
  }
  EXPECT_EQ(data->GetAbscissa(3, v), S_OK);
  EXPECT_EQ(v, -9.0f);
  // A range set by hand replaces the computed one of -9 to -2, but only until the next list is
  // set.
  data->SetAbscissaRange(-20, 20);
  data->GetAbscissaRange(lo, hi);
  EXPECT_EQ(lo, -20.0f);
  data->SetAbscissaData(Values({1, 2}));  // a new list recomputes the range
  data->GetAbscissaRange(lo, hi);
  EXPECT_EQ(lo, 1.0f);
  EXPECT_EQ(hi, 2.0f);
  // Values beyond the float range read as infinities.
  data->SetOrdinateData(Values({1e300, -1e300}));
  data->GetOrdinate(1, v);
  EXPECT_TRUE(std::isinf(v));
}

TEST(CurveData, EmptyListsLeaveTheLabelOutputsAlone) {
  auto data = ZORVar<QELEFeaCurveData>::Adopt(new QELEFeaCurveData);
  data->SetAbscissaData(Values({}));
  data->SetNLSLabelDataForAbsAxis({"x"});
  int n = 7;
  float marker = 0;
  const float* values = &marker;
  ZORListValZORUnicodeString labels{"keep"};
  // An empty list is no error: the count becomes 0, while the pointer and the labels stay as the
  // caller passed them.
  EXPECT_EQ(data->GetNLSLabelDataForAbsAxis(n, values, labels), S_OK);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(values, &marker);
  EXPECT_EQ(labels, ZORListValZORUnicodeString({"keep"}));
  float* floats = &marker;
  // This getter behaves differently for the same empty list and sets the pointer to null.
  data->GetAbscissaData(floats, n);
  EXPECT_EQ(floats, nullptr);

  // The label set before is still there after the values change, and one label for two values is
  // returned as it is.
  data->SetAbscissaData(Values({1.5, 2.5}));
  EXPECT_EQ(data->GetNLSLabelDataForAbsAxis(n, values, labels), S_OK);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(values[1], 2.5f);
  EXPECT_EQ(labels, ZORListValZORUnicodeString({"x"}));
}

TEST(CurveData, MarkerTextsOfTheExactAbscissa) {
  auto data = ZORVar<QELEFeaCurveData>::Adopt(new QELEFeaCurveData);
  data->SetAbscissaData(Values({0.5, 1.0, 2.0}));
  ZORListValZORUnicodeString info;
  data->GetDataInformation(1.0f, 0.0f, info);
  EXPECT_TRUE(info.IsEmpty());  // no marker texts at all
  data->SetMarkerInformation({"first", "a\nb"});
  // 1.0 is the second abscissa, so the second marker text is taken and split at its line break.
  // The ordinate of 99 has no influence.
  data->GetDataInformation(1.0f, 99.0f, info);
  EXPECT_EQ(info, ZORListValZORUnicodeString({"a", "b"}));
  info.RemoveAll();
  data->GetDataInformation(1.0001f, 0.0f, info);
  // 2.0 is the third abscissa, but there are only two marker texts.
  data->GetDataInformation(2.0f, 0.0f, info);  // past the end of the marker list
  EXPECT_TRUE(info.IsEmpty());
}

TEST(CurveData, MarkerTextsOfAnAbscissaAFloatCannotHoldExactly) {
  auto data = ZORVar<QELEFeaCurveData>::Adopt(new QELEFeaCurveData);
  // Neither value has an exact binary form, so 293.15f widened to double differs from the stored
  // 293.15. The lookup has to compare in float precision, or the plot's own coordinate would find
  // no marker.
  data->SetAbscissaData(Values({273.15, 293.15}));
  data->SetMarkerInformation({"freezing", "room"});
  ZORListValZORUnicodeString info;
  data->GetDataInformation(293.15f, 0.0f, info);  // the coordinate the plot holds
  EXPECT_EQ(info, ZORListValZORUnicodeString({"room"}));
  info.RemoveAll();
  data->GetDataInformation(293.16f, 0.0f, info);
  EXPECT_TRUE(info.IsEmpty());
}

TEST(CurveData, SegmentsAreAFreshArrayOrTheAdaptorDefault) {
  auto data = ZORVar<QELEFeaCurveData>::Adopt(new QELEFeaCurveData);
  const int* segments = nullptr;
  int count = -1;
  // Without a segment list the outputs are still written: the count goes from -1 to 0.
  EXPECT_EQ(data->GetSegments(segments, count), E_NOTIMPL);
  EXPECT_EQ(segments, nullptr);
  EXPECT_EQ(count, 0);
  ZORRawCollint list{3, 2};
  data->SetSegments(list);
  ASSERT_EQ(data->GetSegments(segments, count), S_OK);
  // The caller owns the returned array. The array form of unique_ptr frees it with delete[], also
  // when the next assertion leaves the test.
  std::unique_ptr<const int[]> owned(segments);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(segments[0], 3);
  EXPECT_EQ(segments[1], 2);
}

TEST(CurveData, RegisteredAsCurveDataImplementation) {
  // Compares addresses, so the dictionary has to hold the interface's own ClassIID object and not
  // an equal copy.
  EXPECT_EQ(ZORDictionary::FindClassInterface("QELEFeaCurveData"), &ZORIPltCurveData::ClassIID());
  ZORBaseUnknown_var object =
      ZORBaseUnknown_var::Adopt(ZORDictionary::CreateClass("QELEFeaCurveData"));
  // Asks the object for the interface; the pointer is null if the class does not offer it, so it
  // is checked before use.
  ZORIPltCurveData_var data(object);
  ASSERT_NE(data, NULL_var);
  EXPECT_TRUE(object->IsAKindOf("ZORIPltCurveData"));
  int flags = 0;
  data->GetDataFlags(flags);
  // A new object answers with flags 1 and visible coordinates before anything is set.
  EXPECT_EQ(flags, 1);
  bool visible = false;
  data->GetCurveCoordinatesVisibility(visible);
  EXPECT_TRUE(visible);
}
