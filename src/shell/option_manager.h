#pragma once
// "06_Option": music and effect switches, the store and legal pages, the support mail and the
// credits.
#include <array>
#include <string>

#include "platform/text.h"
#include "rules/singleton_component.h"

namespace bolubo {

class OptionManager : public SingletonComponent<OptionManager> {
public:
    static constexpr int SOUND_ON = 0;   // picture indices of the two switches
    static constexpr int SOUND_OFF = 1;

    // The support mail's subject suffixes and prompt lines.
    static constexpr engine::TextId MAILTITLE_FAILER = engine::TextId::MailSubjectFailure;
    static constexpr engine::TextId MAILTITLE_REQUEST = engine::TextId::MailSubjectRequest;
    static constexpr engine::TextId MAILTITLE_ETC = engine::TextId::MailSubjectEtc;
    static constexpr engine::TextId ANNOUNCE_FAILER = engine::TextId::MailAnnounceFailure;
    static constexpr engine::TextId ANNOUNCE_REQUEST = engine::TextId::MailAnnounceRequest;
    static constexpr engine::TextId ANNOUNCE_ETC = engine::TextId::MailAnnounceEtc;

    engine::Ref<engine::GameObject> m_creditsList;
    engine::Ref<engine::GameObject> m_controlsPanel;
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
    void OnLanguageButton();
    void OnReviewButton();
    void OnLegalButton();
    void OnPrivacyPolicyButton();
    void OnTradeLawButton();
    void OnEnableSupportButton(bool flg);
    void OnSupportFaliureButtonOnClick();
    void OnSupportRequestButtonOnClick();
    void OnSupportEtcButtonOnClick();
    void OnEnableCreditsButton(bool flg);
    void OnEnableControlsButton(bool flg);
    void OnReturnTitleButton();

private:
    void OpenPage(const std::string& url);
};

}  // namespace bolubo
