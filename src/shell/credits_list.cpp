#include "shell/credits_list.h"

#include <exception>
#include <string>

#include "platform/log.h"

namespace bolubo {
namespace {

// Who made the game and what it is built with, with the licences.
constexpr const char* kCredits = R"(Bolubo Puzzle

企画・プログラム・グラフィック・サウンド
Bolubo Puzzle 開発チーム
（絵と音はすべてゲームの中で生成しています）

―― 使用しているソフトウェアとライセンス ――

SDL2 / SDL2_mixer / SDL2_ttf / SDL2_image : zlib
cairo : LGPL 2.1 または MPL 1.1
pixman : MIT
FreeType : FreeType License
fontconfig : MIT
IPAゴシック : IPA Font License v1.0
Box2D : MIT
OpenSSL : Apache License 2.0
nlohmann/json : MIT
cpp-httplib : MIT
spdlog / {fmt} : MIT
CLI11 : BSD 3-Clause
toml++ : MIT
SQLite : Public Domain
PostgreSQL (libpq) : PostgreSQL License

ライセンスの全文は各ソフトウェアの配布物にあります。

遊んでくれて、ありがとう！
)";

}  // namespace

void CreditsList::RegisterResource() {
    engine::Resources::RegisterText(std::string(LOAD_CREDIT_LIST_FOLDER) + LOAD_CREDIT_LIST, kCredits);
}

void CreditsList::Start() {
    if (engine::Transform* t = transform().Find(TEXT_PATH)) ListText = t->gameObject().GetComponent<engine::Text>();
    StartTask(LoadCredits());
}

engine::Task CreditsList::LoadCredits() {
    const std::string path = std::string(LOAD_CREDIT_LIST_FOLDER) + LOAD_CREDIT_LIST;
    std::string text;
    try {
        text = engine::Resources::LoadText(path);
    } catch (const std::exception& e) {
        engine::LogWarning(std::string("クレジットを読み込めません: ") + e.what());
        co_return;
    }
    if (engine::Text* list = ListText.get()) list->text = text;
    engine::LogInfo(gameObject().name() + "アセットの読み込み 成功");
    co_return;
}

}  // namespace bolubo
