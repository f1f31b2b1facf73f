// The board's moments played as a player plays them, each answered by its own effect and
// nothing else; with the sound setting off, by none.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "game/audio/audio_manager.h"
#include "game/audio/sound_cues.h"
#include "game/merge/grid_save_data.h"
#include "game/ui/view_finish_controller.h"

namespace {

using boardtest::Float;
using boardtest::Int;
using boardtest::Str;

// The list may be shorter than the board. Its levels go on the first cells, so {1, 1} puts two
// equal pieces on (0, 0) and (0, 1).
std::string SavedBoard(const std::vector<int>& levels) {
    return game::ToJson(game::SaveData{2, 5, levels});
}

class SoundCuesTest : public boardtest::BoardFixture {
  protected:
    // The recording backend goes in after the boot, so sounds played while booting are not in the
    // record. The raw pointer is taken before the move, because the engine owns the backend
    // afterwards.
    void BootWithRecord(engine::StoreTable stored) {
        BootBoard(std::move(stored));
        auto recording = std::make_unique<engine::RecordingAudioBackend>();
        record = recording.get();
        eng->audio().SetBackend(std::move(recording));
    }
    // The effects played since the record began.
    std::vector<std::string> Effects() const {
        std::vector<std::string> out;
        // Filtering by the effects source leaves out music and one-shots played through other
        // sources.
        const uint32_t sfx = game::AudioManager::Get().asSfx->id();
        for (const engine::AudioCommand& c : record->commands)
            if (c.action == engine::AudioAction::PlayOneShot && c.source == sfx)
                out.push_back(c.clip);
        return out;
    }
    // Valid while the engine holds the backend; after eng.reset() it must not be read until the
    // next BootWithRecord().
    engine::RecordingAudioBackend* record = nullptr;
};

std::string Clip(game::Cue cue) {
    return std::string(game::CueClipName(cue));
}

TEST_F(SoundCuesTest, EachBoardMomentPlaysItsOwnEffect) {
    struct Case {
        const char* name;
        std::vector<int> board;
        float money;
        // Runs after the boot of its own case, reaching that case's board through the fixture.
        std::function<void()> act;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"merge", {1, 1}, 0, [this] { DragCell(0, 0, 0, 1); }, {Clip(game::Cue::Merge)}},
        {"into the bin",
         {1, 1},
         0,
         [this] { DragToBin(0, 0); },
         {Clip(game::Cue::Bin), Clip(game::Cue::Coin)}},  // the bin refunds
        {"put back on an empty cell", {1}, 0, [this] { DragCell(0, 0, 1, 3); }, {}},
        {"two levels apart: no merge", {1, 2}, 0, [this] { DragCell(0, 0, 0, 1); }, {}},
        {"bought", {}, 1000, [this] { Buy(); }, {Clip(game::Cue::Spawn)}},
        {"too poor to buy", {}, 0, [this] { Buy(); }, {}},
        {"an upgrade",
         {},
         1000,
         [this] { hub().FireRateLevelUpgrade(2); },
         {Clip(game::Cue::Unlock)}},
        {"a new gun shown",
         {},
         0,
         [this] {
             // Raises the event directly, with no level finished first, so the case covers the
             // answer to the event and not when the view raises it.
             eng->scene()
                 .FindObjectOfType<game::ViewFinishController>(true)
                 ->OnGunUnlockShown.Raise(2);
         },
         {Clip(game::Cue::Unlock)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::StoreTable stored = {{"MoneyAmount", Float(c.money)}};
        // With no levels the key is left out, so the case boots with no saved grid at all.
        if (!c.board.empty()) stored["SavedGrid"] = Str(SavedBoard(c.board));
        BootWithRecord(std::move(stored));
        c.act();
        Frames(2);
        EXPECT_EQ(Effects(), c.heard);
        // Drops this case's engine, so the next case starts from its own money and board.
        eng.reset();
    }
}

TEST_F(SoundCuesTest, WithTheSoundSettingOffNothingPlays) {
    BootWithRecord({{"SfxEnabled", Int(0)},
                    {"MoneyAmount", Float(1000)},
                    {"SavedGrid", Str(SavedBoard({1, 1, 1}))}});
    // With the sound on, these three acts would be heard, as the cases above show. The first drag
    // uses up the cells (0, 0) and (0, 1), which leaves the third piece at (0, 2) for the bin.
    DragCell(0, 0, 0, 1);
    DragToBin(0, 2);
    Buy();
    EXPECT_TRUE(Effects().empty());
}

// Its object switched off, it hears nothing; back on, it hears each moment once, its buttons
// too (listening again must neither lose a subscription nor add a second one).
TEST_F(SoundCuesTest, SwitchedOffItHearsNothingAndBackOnItHearsEachMomentOnce) {
    // Four equal pieces make two pairs: one to merge while the cues are off, the other once they
    // are back on.
    BootWithRecord({{"MoneyAmount", Float(1000)}, {"SavedGrid", Str(SavedBoard({1, 1, 1, 1}))}});
    auto* cues = eng->scene().FindObjectOfType<game::SoundCues>();
    ASSERT_NE(cues, nullptr);
    cues->object().SetActive(false);
    DragCell(0, 0, 0, 1);
    Tap("spawn");
    EXPECT_TRUE(Effects().empty());

    cues->object().SetActive(true);
    DragCell(0, 2, 0, 3);
    Tap("spawn");
    // The order counts: the purchase sounds before the button's own tap. Buy() in the cases above
    // gives the spawn effect alone.
    EXPECT_EQ(Effects(), (std::vector<std::string>{Clip(game::Cue::Merge), Clip(game::Cue::Spawn),
                                                   Clip(game::Cue::TapStandard)}));
}

}  // namespace
