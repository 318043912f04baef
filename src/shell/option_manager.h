#pragma once
// "06_Option": music and effect switches, the store and legal pages, the support mail and the
// credits.
#include <array>
#include <string>

#include "rules/singleton_component.h"

namespace bolubo {

class OptionManager : public SingletonComponent<OptionManager> {
public:
    static constexpr int SOUND_ON = 0;   // picture indices of the two switches
    static constexpr int SOUND_OFF = 1;

    static constexpr const char* MAILTITLE_FAILER = " 不具合";
    static constexpr const char* MAILTITLE_REQUEST = " 要望";
    static constexpr const char* MAILTITLE_ETC = " その他";
    static constexpr const char* ANNOUNCE_FAILER = " 不具合の内容をご記入ください";
    static constexpr const char* ANNOUNCE_REQUEST = " ご意見・ご要望の内容をご記入ください";
    static constexpr const char* ANNOUNCE_ETC = " その他の内容をご記入ください";

    engine::Ref<engine::GameObject> m_creditsList;
    engine::Ref<engine::GameObject> m_mailPopUp;
    engine::Ref<engine::GameObject> m_reviewButton;
    engine::Ref<engine::GameObject> m_bgmVolumeButton;  // the images of the two switches
    engine::Ref<engine::GameObject> m_seVolumeButton;
    std::array<std::string, 2> m_bgmSprite;  // [SOUND_ON], [SOUND_OFF]
    std::array<std::string, 2> m_seSprite;
    bool m_doOnceFlg = false;

    void Start() override;
    void Initialize();

    void OnBGMVolumeButton();
    void OnSEVolumeButton();
    void OnReviewButton();
    void OnLegalButton();
    void OnPrivacyPolicyButton();
    void OnTradeLawButton();
    void OnEnableSupportButton(bool flg);
    void OnSupportFaliureButtonOnClick();
    void OnSupportRequestButtonOnClick();
    void OnSupportEtcButtonOnClick();
    void OnEnableCreditsButton(bool flg);
    void OnReturnTitleButton();

private:
    void OpenPage(const std::string& url);
};

}  // namespace bolubo
