/*
 * Boots a small scene with a generator, a field manager and an enemy manager, and gives tests the
 * means to draw a field, read it back and count what it holds. SetUp readies the static state,
 * registers the scene and boots it; Build fills the scene and, like Seed, can be overridden. A
 * field lives in two grids, one of codes and one of objects, and the objects also hang under one
 * parent, so the counters can check these against each other. The drawing and group helpers need
 * only a grid.
 */
#pragma once
// A headless round scene with the pieces' managers over a freshly built field, and hand-drawn
// fields: one character per cell, row strings from row 0 down.
//   R B G Y P  colours    o  ojama poin    $  ads poin    .  empty
//   -  horizontal line    |  vertical line    \  diagonal L    /  diagonal R    *  around
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pieces/back_ground_manager.h"
#include "pieces/enemy_manager.h"
#include "pieces/poin_templates.h"
#include "pieces/poins_generator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/internal/engine.h"
#include "platform/log.h"
#include "presentation/audio_key.h"
#include "presentation/audio_manager.h"
#include "rules/field_data.h"
#include "rules/field_manager.h"
#include "rules/game_data.h"
#include "support/cell_symbols.h"
#include "support/game_reset.h"

namespace piecestest {

using bolubo::FieldData;
using bolubo::GameData;
using bolubo::MODE_TYPE;
using bolubo::PoinsGenerator;

using test_support::CharOf;
using test_support::CodeOf;

// The rows of a grid as text, for readable failures.
inline std::string Draw(const bolubo::Grid<int>& g, int rows) {
    std::string out;
    // Capped at the grid's height, so a caller may ask for more rows than there are.
    for (int r = 0; r < rows && r < g.rows(); ++r) {
        for (int c = 0; c < g.cols(); ++c) out += CharOf(g(r, c));
        out += '\n';
    }
    return out;
}

// Sizes of the four-neighbour groups of equal codes (empty cells skipped) that start in rows
// 0..startRows-1 and spread within rows 0..spreadRows-1.
inline std::vector<int> GroupSizes(const bolubo::Grid<int>& g, int startRows, int spreadRows) {
    // A group is found only from a cell in the start rows, but its size takes in cells down to the
    // spread limit. Three equal codes stacked in rows 1 to 3, with startRows 2, give 3 for
    // spreadRows 4 and 2 for spreadRows 3.
    startRows = std::min(startRows, g.rows());
    spreadRows = std::min(spreadRows, g.rows());
    bolubo::Grid<uint8_t> seen(g.rows(), g.cols(), 0);
    std::vector<int> sizes;
    for (int r = 0; r < startRows; ++r) {
        for (int c = 0; c < g.cols(); ++c) {
            if (seen(r, c) || g(r, c) == FieldData::NONE) continue;
            int size = 0;
            std::vector<std::pair<int, int>> stack{{r, c}};
            seen(r, c) = 1;
            while (!stack.empty()) {
                auto [y, x] = stack.back();
                stack.pop_back();
                ++size;
                const int dy[4] = {-1, 1, 0, 0}, dx[4] = {0, 0, -1, 1};
                for (int k = 0; k < 4; ++k) {
                    const int ny = y + dy[k], nx = x + dx[k];
                    // The range checks come first, so neither grid is read outside its bounds.
                    // Neighbours are compared with the start cell's code, which the whole group
                    // shares.
                    if (ny < 0 || ny >= spreadRows || nx < 0 || nx >= g.cols() || seen(ny, nx) || g(ny, nx) != g(r, c)) continue;
                    // Marked when pushed, not when popped; otherwise a cell reached from two
                    // neighbours would be stacked and counted twice.
                    seen(ny, nx) = 1;
                    stack.push_back({ny, nx});
                }
            }
            sizes.push_back(size);
        }
    }
    return sizes;
}

// The groups within rows 0..rows-1.
inline std::vector<int> GroupSizes(const bolubo::Grid<int>& g, int rows) { return GroupSizes(g, rows, rows); }

class PiecesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Takes down whatever scene an earlier test left running before the statics are reset
        // under it.
        engine::Runtime::Shutdown();
        engine::Log::SetConsoleEnabled(false);
        engine::Log::ClearRecent();
        test_support::ResetGameStatics();
        for (const char* key : bolubo::AudioKey::SE_KEYS) engine::AudioClips::Register({key, 0.5f});
        for (const char* key : bolubo::AudioKey::BGM_KEYS) engine::AudioClips::Register({key, 30.0f});
        // Seeded before Boot, so random draws made while the scene comes up repeat from run to run
        // as well.
        engine::Random::Seed(Seed());
        engine::SceneManager::Register("PiecesTest", [this](engine::Scene& scene) { Build(scene); });
        engine::Runtime::Boot("PiecesTest");
        // Comes after Boot, so the field a test starts with is the one built here.
        FieldData::Initialize();
    }

    void TearDown() override {
        engine::Runtime::Shutdown();
        test_support::ResetGameStatics();
    }

    // Override to give a test class another random sequence.
    virtual uint32_t Seed() const { return 12345; }

    virtual void Build(engine::Scene& scene) {
        bolubo::RegisterPoinTemplates();
        auto* generator = engine::GameObject::Create("PoinsGenerator", &scene)->AddComponent<PoinsGenerator>();
        for (int code = 0; code < FieldData::MAX_POINS; ++code)
            generator->m_poins[static_cast<size_t>(code)] = bolubo::PoinTemplateName(code);
        // Kept in the fixture as well as handed to the generator, because LiveFieldObjects counts
        // this object's children.
        parent_ = engine::GameObject::Create("Poins", &scene);
        generator->m_poinsParent = parent_;
        engine::GameObject::Create("FieldManager", &scene)->AddComponent<bolubo::FieldManager>();
        engine::GameObject::Create("EnemyManager", &scene)->AddComponent<bolubo::EnemyManager>();
    }

    // The managers exist only while the scene is up, so these accessors must not be used before
    // SetUp has booted it.
    PoinsGenerator& generator() { return *PoinsGenerator::Instance(); }
    bolubo::EnemyManager& enemy() { return *bolubo::EnemyManager::Instance(); }
    bolubo::UserData& user() { return GameData::User(); }
    engine::GameObject* parent() { return parent_.get(); }

    // Draws rows into the field from the given row down, through the generator.
    void Paint(const std::vector<std::string>& rows, int firstRow = 0) {
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t c = 0; c < rows[i].size(); ++c) {
                const int code = CodeOf(rows[i][c]);
                // An empty character skips the cell and does not clear it, so Paint can add to a
                // field but not erase from it. Rows may be shorter than the field; the remaining
                // columns stay as they were.
                if (code != FieldData::NONE) generator().SetFieldPoins(firstRow + static_cast<int>(i), static_cast<int>(c), code);
            }
    }
    std::string FieldText(int rows) const { return Draw(FieldData::Field(), rows); }
    engine::GameObject* PoinAt(int row, int column) const { return FieldData::Poins()(row, column).get(); }
    // The cell must hold an object; there is no check for an empty one.
    float YAt(int row, int column) const { return PoinAt(row, column)->transform().position().y; }

    // Live, not doomed children of the field parent.
    int LiveFieldObjects() {
        int n = 0;
        // Destroyed objects can still be listed under the parent until the engine removes them, so
        // those marked for destruction are left out.
        for (engine::Transform* child : parent_->transform().children())
            if (!child->gameObject().destroyPending()) ++n;
        return n;
    }
    int OccupiedCells() const {
        int n = 0;
        const auto& f = FieldData::Field();
        for (int r = 0; r < f.rows(); ++r)
            for (int c = 0; c < f.cols(); ++c) n += f(r, c) != FieldData::NONE;
        return n;
    }

    // A member, so it exists before SetUp boots the scene and is still there when TearDown shuts
    // it down.
    engine::headless::Backend backend;
    engine::Ref<engine::GameObject> parent_;
};

}  // namespace piecestest
