#include "SoundTestSupport.h"

#include "sound/SoundDevice.h"
#include "sound/WavSound.h"
#include "sound/WaveBuffer.h"

#include <gtest/gtest.h>

#include <vector>

// The well-formed and malformed WAVs of the parser's own tests are not repeated here: this is
// the object's side, with the device real.
TEST(WavLoad, LoadsOnlyWellFormedDataTheDocumentHolds)
{
    sound_test::EventWindow window;
    ASSERT_TRUE(StartDirectSound(window.Handle())) << "the test session has a sound device";
    std::vector<uint8_t> zeroRate = ToneWave({{500, 0.1}});
    zeroRate[28] = zeroRate[29] = zeroRate[30] = zeroRate[31] = 0; // average bytes per second
    std::vector<uint8_t> cut = ToneWave({{500, 0.1}});
    cut.resize(cut.size() / 2); // the data chunk names more than the file holds

    const struct
    {
        const char* fault;
        std::vector<uint8_t> bytes;
        bool hasBuffer;
        int32_t duration;
    } cases[] = {
        {"a tenth of a second", ToneWave({{500, 0.1}}), true, 10},
        {"zero byte rate", zeroRate, false, 0},
        {"data chunk past the end", cut, false, 0},
        {"not a WAV", std::vector<uint8_t>(64, 0x33), false, 0},
    };
    for (const auto& c : cases)
    {
        QN_WAV_Constructor wav;
        const FileLinkValue link{u"C:\\Sounds\\case.wav", 3};
        wav.file.SetValueQuietly(link);
        {
            sound_test::DocumentWithData document(link, c.bytes);
            ASSERT_TRUE(document.Read()) << c.fault;
            wav.Start();
        }
        EXPECT_EQ(wav.HasBuffer(), c.hasBuffer) << c.fault;
        EXPECT_EQ(wav.duration, c.duration) << c.fault;
        wav.Update(0.0f);
    }

    QN_WAV_Constructor unknown;
    unknown.file.SetValueQuietly({u"C:\\Sounds\\not stored.wav", 1});
    unknown.Start();
    EXPECT_FALSE(unknown.HasBuffer()) << "no document";
}
