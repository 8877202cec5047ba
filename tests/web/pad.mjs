// A game pad handed to the page as a browser hands a real one: a pad of the
// standard mapping (buttons 0 to 3 the south, east, west and north face
// buttons, 9 Start, 12 to 15 the d-pad up, down, left and right; axes 0 and
// 1 the left stick, -1 to 1, down positive) that navigator.getGamepads lists
// from its `gamepadconnected` event on. As in a browser, no pad is listed
// before that event. SDL polls navigator.getGamepads on every frame and takes
// a change only from a pad whose timestamp moved, as a real pad's does with
// each new state. Installed with page.evaluateOnNewDocument, before the
// game's script; serialised into the page, it uses nothing from outside
// itself. The test drives it through window.__pad; each change notes, in
// window.__skv.inputAt, the presents counted when it came.
export function fakePad() {
  const pad = {
    id: 'Skorvel test pad (STANDARD GAMEPAD)', index: 0, connected: false, mapping: 'standard',
    timestamp: 0, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  const slots = [null, null, null, null];
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true, writable: true, value: () => slots.slice(),
  });
  const changed = () => {
    pad.timestamp = Math.max(performance.now(), pad.timestamp + 0.01);
    if (window.__skv) window.__skv.inputAt = window.__skv.count;
  };
  window.__pad = {
    connect() {
      pad.connected = true;
      changed();
      slots[0] = pad;
      const event = new Event('gamepadconnected');
      Object.defineProperty(event, 'gamepad', { value: pad });
      window.dispatchEvent(event);
    },
    button(n, down) {
      pad.buttons[n] = { pressed: down, touched: down, value: down ? 1 : 0 };
      changed();
    },
    stick(x, y) {
      pad.axes[0] = x;
      pad.axes[1] = y;
      changed();
    },
  };
}
