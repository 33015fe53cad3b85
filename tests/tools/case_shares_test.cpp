// The shares over trials against planted decoder outputs.
#include "tools/testset/case_shares.h"

#include <gtest/gtest.h>

#include "tools/testset/score_details.h"

namespace quimbel::testset {
namespace {

ManifestRow Row(std::string file, std::string keys, std::vector<std::string> outcomes) {
  ManifestRow row;
  row.file = std::move(file);
  row.keys = std::move(keys);
  row.impairment = Impairment::Noise;
  row.parameter = "signal to noise";
  row.value = "12";
  row.unit = "dB";
  row.outcomes = std::move(outcomes);
  return row;
}

std::string Trial(int n) {
  return std::string("noise-12dB-t") + (n < 10 ? "0" : "") + std::to_string(n) + ".wav";
}

TEST(CaseShares, CountEachCasesTrialsAsExpectedAndAsSent) {
  std::vector<ManifestRow> manifest{Row("tone-40ms.wav", "A", {"A"})};
  DecodedKeys decoded{{"tone-40ms.wav", "A"}};
  // 20 trials of an either-way case: 14 decoded as sent, 3 as nothing (also allowed),
  // 2 as another key, 1 missing from the output.
  for (int n = 1; n <= 20; ++n) {
    manifest.push_back(Row(Trial(n), "7", {"7", ""}));
    if (n <= 14)
      decoded.emplace(Trial(n), "7");
    else if (n <= 17)
      decoded.emplace(Trial(n), "");
    else if (n <= 19)
      decoded.emplace(Trial(n), "4");
  }
  const std::vector<CaseShare> shares = CaseShares(manifest, decoded);
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0].file, "tone-40ms.wav");
  EXPECT_EQ(shares[0].trials, 1);
  EXPECT_EQ(shares[0].as_expected, 1);
  EXPECT_EQ(shares[1].file, "noise-12dB.wav");
  EXPECT_EQ(shares[1].value, "12");
  EXPECT_EQ(shares[1].trials, 20);
  EXPECT_EQ(shares[1].as_expected, 17);
  EXPECT_EQ(shares[1].as_sent, 14);

  const std::string report = CaseSharesReport(shares);
  EXPECT_EQ(report.find("tone-40ms"), std::string::npos) << "one trial: in the table above";
  // 17 of 20: 85.0 %, Wilson 64.0 to 94.8 %; as sent 70.0 %.
  EXPECT_NE(report.find("noise-12dB.wav"), std::string::npos) << report;
  EXPECT_NE(report.find("   20   85.0 %  ( 64.0- 94.8 %)   70.0 %"), std::string::npos) << report;
  EXPECT_EQ(CaseSharesReport(CaseShares({manifest.data(), 1}, decoded)), "");
}

// A decoder that prints a-d gives the same keys as one that prints A-D, in the shares
// over trials and in the sweeps' picture as in the table.
TEST(CaseShares, CountLowerCaseKeysAsTheKeysTheyAre) {
  std::vector<ManifestRow> manifest;
  DecodedKeys decoded;
  for (int n = 1; n <= 4; ++n) {
    manifest.push_back(Row(Trial(n), "D", {"D"}));
    decoded.emplace(Trial(n), n == 4 ? "D" : "d");
  }
  ManifestRow other = Row("noise-6dB.wav", "B", {"B"});
  other.value = "6";
  manifest.push_back(other);
  decoded.emplace(other.file, "b");

  const std::vector<CaseShare> shares = CaseShares(manifest, decoded);
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0].as_expected, 4);
  EXPECT_EQ(shares[0].as_sent, 4);
  EXPECT_EQ(ScoreDecoder(manifest, decoded).impairments[0].right, 5);

  const std::vector<SweepPanel> panels = SweepPanels(manifest, decoded, nullptr);
  ASSERT_EQ(panels.size(), 1u);
  ASSERT_EQ(panels[0].points.size(), 2u);
  for (const auto& point : panels[0].points) EXPECT_EQ(point.share.value, 1) << point.value;
}

}  // namespace
}  // namespace quimbel::testset
