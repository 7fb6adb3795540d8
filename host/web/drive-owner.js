// One tab owns drive A. Each tab of the page holds its own copy of the drive in memory and
// writes it to IndexedDB as a whole, so a second tab writing its older copy would undo
// the first one's saves. The owner holds a Web Lock; a second tab waits, says that the
// game is open in another tab and offers to take it over. Asked, the owner writes out
// all it has, stops writing, says so, and only then lets the lock go, so the new owner
// reads everything the old one wrote.
(function (root) {
  'use strict';
  const LOCK = 'tesserix-drive-A';

  // Resolves once this tab owns drive A (true), or at once (false) where the browser has
  // no Web Locks or BroadcastChannel, and a tab is then on its own as before.
  //   waiting(takeOver): this tab must wait; calling takeOver asks the owner to hand over.
  //   flush(): resolves once all this tab wrote is in IndexedDB.
  //   lost(): another tab took the drive; this tab writes nothing more from now on.
  function claim({ waiting, flush, lost }) {
    const locks = root.navigator && root.navigator.locks;
    if (!locks || typeof root.BroadcastChannel === 'undefined') return Promise.resolve(false);
    const channel = new root.BroadcastChannel(LOCK);
    return new Promise((resolve, reject) => {
      const own = () =>
        new Promise((release) => {
          channel.onmessage = async (e) => {
            if (!e.data || e.data.ask !== 'take-over') return;
            channel.onmessage = null;
            try {
              await flush();
            } finally {
              lost();
              release();
            }
          };
          resolve(true);
        });
      locks
        .request(LOCK, { ifAvailable: true }, (lock) => {
          if (lock) return own();
          waiting(() => {
            // Queued first, so the lock comes here the moment the owner lets it go.
            locks.request(LOCK, own).catch(reject);
            channel.postMessage({ ask: 'take-over' });
          });
          return undefined;
        })
        .catch(reject);
    });
  }

  // claim() as the page shows it: the waiting tab's line and its button after `line`,
  // and a tab that gave the drive away reloaded into waiting (so its machine stops), where
  // it says why. say(text, bad) writes the page's status line; stop() ends its writes.
  const GIVEN = 'tesserix-drive-A-given-away';
  function claimOnPage({ say, line, flush, stop }) {
    const store = root.sessionStorage;
    const button = root.document.createElement('button');
    button.id = 'take-over';
    button.textContent = 'Take it over here';
    return claim({
      waiting(ask) {
        root.document.body.dataset.state = 'waiting';
        say(store.getItem(GIVEN) ? 'Another tab took the game over; all this tab wrote is on drive A, and it writes nothing more.'
                                 : 'The game is open in another tab.', true);
        line.after(button);
        button.onclick = () => {
          button.remove();
          say('Waiting for the other tab to write drive A and let it go…');
          ask();
        };
      },
      flush,
      lost() {
        stop();
        store.setItem(GIVEN, '1');
        say('Another tab took the game over: this tab writes nothing more.', true);
        root.setTimeout(() => root.location.reload(), 0);
      },
    }).then(() => store.removeItem(GIVEN));
  }

  const api = { claim, claimOnPage };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.TxDriveOwner = api;
})(this);
