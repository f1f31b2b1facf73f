#pragma once
// One frame's touches, mouse and keys. Front ends, scripts and bots inject events between
// frames; Engine::Frame turns them into this frame's state. The first touch also drives
// the mouse (button 0), so mouse-reading code works on touch screens and vice versa.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class Key : uint8_t { None, L, W, Escape, Space, Return, Count };

class InputState {
  public:
    // Injection (between frames).
    void TouchDown(int fingerId, Vec2 screen);
    void TouchMove(int fingerId, Vec2 screen);
    void TouchUp(int fingerId);
    void TouchCancel(int fingerId);
    void KeyDown(Key k);
    void KeyUp(Key k);

    // Called once per frame, step 1.
    void BeginFrame();

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[static_cast<size_t>(i)]; }
    bool GetMouseButtonDown(int button) const { return button == 0 && mouseDown_; }
    bool GetMouseButton(int button) const { return button == 0 && mouseHeld_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && mouseUp_; }
    Vec2 mousePosition() const { return mousePosition_; }
    bool GetKeyDown(Key k) const { return keysDown_[static_cast<size_t>(k)]; }
    bool GetKey(Key k) const { return keysHeld_[static_cast<size_t>(k)]; }
    bool anyKey() const;
    bool mousePresent() const { return true; }
    bool touchSupported() const { return true; }

  private:
    struct Pending {
        enum class Kind : uint8_t { Down, Move, Up, Cancel } kind;
        int fingerId;
        Vec2 position;
    };
    std::vector<Pending> pending_;
    std::vector<Touch> touches_;
    std::vector<Key> pendingKeysDown_, pendingKeysUp_;
    bool keysDown_[static_cast<size_t>(Key::Count)] = {};
    bool keysHeld_[static_cast<size_t>(Key::Count)] = {};
    bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
    Vec2 mousePosition_;
};

// Static read access for game code: the running engine's input.
namespace Input {
int touchCount();
const Touch& GetTouch(int i);
bool GetMouseButtonDown(int button);
bool GetMouseButton(int button);
bool GetMouseButtonUp(int button);
Vec2 mousePosition();
bool GetKeyDown(Key k);
bool GetKey(Key k);
bool anyKey();
bool mousePresent();
bool touchSupported();
}  // namespace Input

}  // namespace engine
