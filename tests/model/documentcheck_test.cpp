/*
 * Tests checkDocument, which turns a parsed Project into an ordered list of findings. Each finding
 * is tied either to a cue, by index and id, or to metadata, and its text says how the value is
 * read. findingsOf builds a small document from cue and metadata fragments and renders each
 * finding as one line, so whole lists can be compared in order.
 */
#include "ui/model/document.h"
#include "ui/model/documentcheck.h"

#include <gtest/gtest.h>

using namespace veilcast::model;

namespace {

std::vector<std::string> findingsOf(const std::string &cues, const std::string &metadata = "{}")
{
    // The fragments are spliced into the minimal shape parseProject accepts: a metadata member and
    // a cues list.
    auto project = parseProject(R"({"metadata":)" + metadata + R"(,"cues":[)" + cues + "]}");
    EXPECT_TRUE(project.ok()) << project.error();
    std::vector<std::string> texts;
    for (const DocumentFinding &finding : checkDocument(*project)) {
        // cueIndex is zero-based and optional; it is shown one-based, so the first cue reads "cue
        // 1", and findings without an index are labelled metadata.
        std::string where = finding.cueIndex
                                ? "cue " + std::to_string(*finding.cueIndex + 1) + " (" + finding.cueId + ")"
                                : std::string("metadata");
        texts.push_back(where + ": " + finding.text);
    }
    return texts;
}

TEST(CheckDocument, AStudioDocumentHasNoFindings)
{
    auto project = demoProject();
    // The demo project must produce no findings, so any new check has to accept it.
    EXPECT_TRUE(checkDocument(project).empty());
}

TEST(CheckDocument, NamesWhatTheReadersClampOrIgnore)
{
    struct Case
    {
        std::string cues;
        std::vector<std::string> findings;
    } cases[] = {
        {R"(5)", {"cue 1 (): is a number, not an object: kept in the document, never applied"}},
        {R"({"id":"a","type":"skip","action":"skip","startMs":"10","endMs":5})",
         {"cue 1 (a): startMs is a text, not a number: read as 0"}},
        {R"({"id":"a","type":"skip","action":"skip","startMs":200,"endMs":100})",
         {"cue 1 (a): endMs 100 is before startMs 200: the cue never applies"}},
        {R"({"id":"a","type":"skip","action":"skip","startMs":-5,"endMs":1e308})",
         {"cue 1 (a): startMs -5 is before the start of the media",
          "cue 1 (a): endMs 1e+308 is beyond 99:59:59.999: read as 359999999"}},
        {R"({"id":"v","type":"video","action":"blur","startMs":0,"endMs":9,"box":{"x":-0.2,"y":0,"w":0.5,"h":1}})",
         {"cue 1 (v): box reaches outside the picture (0..1): only the part on the picture is covered"}},
        {R"({"id":"v","type":"video","action":"blur","startMs":0,"endMs":9,"box":{"x":0,"y":0,"w":1e5,"h":1},"params":{"blurRadius":1e5}})",
         {"cue 1 (v): box w 100000 is beyond 10 picture sizes: read as 10",
          "cue 1 (v): blurRadius 100000 is outside 0 to 1000: read as 1000"}},
        {R"({"id":"v","type":"video","action":"pixelate","startMs":0,"endMs":9,"params":{"pixelBlockSize":0}})",
         {"cue 1 (v): pixelBlockSize 0 is outside 1 to 4096: read as the default"}},
        {R"({"id":"d","type":"audio","action":"duck","startMs":0,"endMs":9,"params":{"duckRatio":3},"enabled":"no","trackIndex":2.5})",
         {"cue 1 (d): enabled is a text, not true or false: read as enabled",
          "cue 1 (d): trackIndex 2.5 is not a lane from 0 to 99: read as lane 2",
          "cue 1 (d): duckRatio 3 is outside 0 to 1: read as 1"}},
        {R"({"id":"k","type":"video","action":"blur","startMs":0,"endMs":9,"keyframes":[1,{"timeMs":-1,"box":[]}]})",
         {"cue 1 (k): keyframe 1 is a number, not an object: read as the default box at 0",
          "cue 1 (k): keyframe 2 timeMs -1 is before the start of the media",
          "cue 1 (k): keyframe 2 box is a list, not an object: read as the default box"}},
        {R"({"id":"u","type":"audio","action":"reverse","startMs":0,"endMs":9})",
         {"cue 1 (u): Unknown audio action \"reverse\": kept in the document, not applied"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(findingsOf(c.cues), c.findings) << c.cues;
}

TEST(CheckDocument, NamesMetadataTheExportersCannotWrite)
{
    // One finding per bad metadata member, in the order title, durationMs, fps, width: a number
    // title is ignored, a negative duration becomes 0, zero fps becomes unknown and an oversized
    // width is clamped.
    EXPECT_EQ(findingsOf("", R"({"title":7,"durationMs":-1,"fps":0,"width":1e9})"),
              (std::vector<std::string>{
                  "metadata: title is a number, not a text: read as missing",
                  "metadata: durationMs -1 is outside 0 to 99:59:59.999: read as 0",
                  "metadata: fps 0 is not above 0: read as unknown",
                  "metadata: width 1000000000 is beyond 65536: read as 65536",
              }));
}

} // namespace
