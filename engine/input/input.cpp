/*
 * Turns events queued between frames into one frame's stable touch, mouse and key state. The
 * injection methods only append to queues, so readers see no change until BeginFrame runs.
 * BeginFrame first ages the old touches, then applies the queue in order, then derives the mouse
 * from the front touch, and finally handles the keys. Touch events that would hide a phase from
 * readers stay queued for a later frame.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

void InputState::TouchDown(int id, Vec2 p) {
    pending_.push_back({Pending::Kind::Down, id, p});
}
void InputState::TouchMove(int id, Vec2 p) {
    pending_.push_back({Pending::Kind::Move, id, p});
}
void InputState::TouchUp(int id) {
    pending_.push_back({Pending::Kind::Up, id, {}});
}
void InputState::TouchCancel(int id) {
    pending_.push_back({Pending::Kind::Cancel, id, {}});
}
void InputState::KeyDown(Key k) {
    pendingKeysDown_.push_back(k);
}
void InputState::KeyUp(Key k) {
    pendingKeysUp_.push_back(k);
}

bool InputState::anyKey() const {
    return std::any_of(std::begin(keysHeld_), std::end(keysHeld_), [](bool b) { return b; });
}

void InputState::BeginFrame() {
    // Touches that ended last frame are gone; the rest become stationary until moved.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    auto find = [this](int id) {
        return std::find_if(touches_.begin(), touches_.end(),
                            [id](const Touch& t) { return t.fingerId == id; });
    };
    // A touch that begins this frame keeps Began for the whole frame; its end (and anything
    // after it) waits for the next frame, so a quick tap is still seen going down, then up.
    size_t carried = 0;
    // Events held back are packed at the front of the same vector. carried never passes i, so a
    // write cannot overrun an event still to be read; e is a copy because its slot may be reused.
    for (size_t i = 0; i < pending_.size(); ++i) {
        const Pending e = pending_[i];
        auto it = find(e.fingerId);
        bool began = it != touches_.end() && it->phase == TouchPhase::Began;
        bool ended = it != touches_.end() &&
                     (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled);
        bool ends = e.kind == Pending::Kind::Up || e.kind == Pending::Kind::Cancel;
        auto carriedEnd = pending_.begin() + static_cast<std::ptrdiff_t>(carried);
        // Once one event of a finger is held back, its later ones must wait too, or they would
        // overtake it. Down, Up, Down queued together give Began in this frame, Ended in the next
        // and a new Began in the third.
        bool waiting = std::any_of(pending_.begin(), carriedEnd,
                                   [&](const Pending& c) { return c.fingerId == e.fingerId; });
        if ((began && ends) || ended || waiting) {
            pending_[carried++] = e;
            continue;
        }
        switch (e.kind) {
            case Pending::Kind::Down:
                // A Down for a finger already on the screen is dropped, as are the other kinds for
                // an unknown finger.
                if (it == touches_.end())
                    touches_.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
                break;
            case Pending::Kind::Move:
                if (it != touches_.end()) {
                    // Several moves in one frame add up: from x 10 to 14 and then 20 gives 4 + 6 =
                    // 10.
                    it->deltaPosition = it->deltaPosition + (e.position - it->position);
                    it->position = e.position;
                    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                }
                break;
            case Pending::Kind::Up:
                if (it != touches_.end()) it->phase = TouchPhase::Ended;
                break;
            case Pending::Kind::Cancel:
                if (it != touches_.end()) it->phase = TouchPhase::Canceled;
                break;
        }
    }
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(carried), pending_.end());

    // Read before mouseHeld_ is overwritten, since a release is reported only if the button was
    // held last frame.
    bool wasHeld = mouseHeld_;
    mouseDown_ = mouseUp_ = false;
    if (!touches_.empty()) {
        // New touches go to the back, so the front one is the oldest still present.
        const Touch& t = touches_.front();
        mousePosition_ = t.position;
        bool ending = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        mouseDown_ = t.phase == TouchPhase::Began;
        mouseHeld_ = !ending;
        mouseUp_ = ending && wasHeld;
    } else {
        mouseUp_ = wasHeld;
        mouseHeld_ = false;
    }

    std::fill(std::begin(keysDown_), std::end(keysDown_), false);
    for (Key k : pendingKeysDown_) {
        keysDown_[static_cast<size_t>(k)] = true;
        keysHeld_[static_cast<size_t>(k)] = true;
    }
    // Releases come after presses, so a key pressed and released between two frames reads as down
    // for this frame but not as held.
    for (Key k : pendingKeysUp_) keysHeld_[static_cast<size_t>(k)] = false;
    pendingKeysDown_.clear();
    pendingKeysUp_.clear();
}

}  // namespace engine
