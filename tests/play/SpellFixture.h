// A fixture for the spells and the computer opponent: the board fixture with the in-game panels as the
// scene's background ("Interface"/"main"), a mana indicator, the spell panel over the board and the
// computer's pointer, all driven every frame like the in-game screen drives them.
#pragma once

#include <memory>

#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/hud/CCpuMouse.h"
#include "game/play/hud/CMagicScroll.h"
#include "game/play/hud/CManaIndicator.h"
#include "tests/play/FieldFixture.h"

constexpr int GREEN = 2;
constexpr int LEFT = 1;
constexpr int RIGHT = 2;

class SpellFixture : public GameFieldTest {
protected:
    void SetUp() override {
        GameFieldTest::SetUp();
        CGameProcess::SetCurrentLevel(1);
        m_panels = std::make_unique<CFAnimation>(nullptr, NO_POSITION, NO_POSITION);
        m_panels->Load(Resources(), "Interface", "main");
        m_scene.background = m_panels.get();
        m_record.SetSpellCost(0, 10);
        m_record.SetSpellCost(1, 20);
        m_record.SetSpellCost(2, 30);
        for (int id : {CMagicScroll::SOUND_SELECT, CGameField::SOUND_SWAP, CGameField::SOUND_SHUFFLE,
                       CGameField::SOUND_RECOLOUR}) {
            Engine()->GetSound()->LoadEffect(id, "sfx/sounds/click.ogg");
        }
        Engine()->m_updateEvent += MakeDelegate(this, &SpellFixture::DriveParts);
    }
    void TearDown() override {
        m_scroll.reset();
        m_cursor.reset();
        m_mana.reset();
        m_scene.field = nullptr;
        GameFieldTest::TearDown();
        m_scene.background = nullptr;
        m_panels.reset();
        CGameProcess::SetCurrentLevel(1);
    }
    void DriveParts(float dt) {
        if (!m_drive) {
            return;
        }
        // The background's layer runs the scroll's parts in the game.
        m_panels->Update(dt, 0, true);
        if (m_scroll != nullptr) {
            m_scroll->Update(dt);
        }
        if (m_cursor != nullptr) {
            m_cursor->Update(dt);
        }
    }
    // The mana indicator, the spell panel over the built board (unrolled, input on) with both sides'
    // mana, and the computer's pointer.
    CMagicScroll* AddPanel(int mana0, int mana1 = 0) {
        m_mana = std::make_unique<CManaIndicator>(m_scene, m_field != nullptr && m_field->IsDuel());
        m_mana->SetMana(mana0, 0);
        m_mana->SetMana(mana1, 1);
        m_scene.field = m_field.get();
        m_scroll = std::make_unique<CMagicScroll>(m_scene, m_mana.get());
        m_cursor = std::make_unique<CCpuMouse>();
        m_scroll->Open();
        for (int i = 0; i < 120 && !m_scroll->GetController()->IsEnabled(); ++i) {
            m_panels->Update(1.0f / 60.0f, 0, true);
            m_scroll->Update(1.0f / 60.0f);
        }
        return m_scroll.get();
    }
    void Select(int spell) { m_scroll->GetButton(spell)->m_clickEvent.Invoke(m_scroll->GetButton(spell), LEFT); }
    // A press and release of `button` with the pointer where it is, one frame each.
    void Press(int button = LEFT) {
        Host()->ButtonDown(button);
        Frame();
        Host()->ButtonUp(button);
        Frame();
    }
    void ClickCell(int n, int button = LEFT) {
        PointAt(n);
        Frame();
        Press(button);
    }
    // Runs frames until `done` holds (at most `frames`); true when it did.
    template <typename Done>
    bool RunUntil(Done done, int frames = 3000) {
        m_drive = true;
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }

    std::unique_ptr<CFAnimation> m_panels;
    std::unique_ptr<CManaIndicator> m_mana;
    std::unique_ptr<CMagicScroll> m_scroll;
    std::unique_ptr<CCpuMouse> m_cursor;
};
