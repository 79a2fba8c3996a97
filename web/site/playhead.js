// Follows the player over the views: a line at its time over each canvas, moved by a CSS
// transform at every frame while it plays, at every seek and zoom, so no canvas is redrawn
// for it; hidden while its time is out of the span in view; and a click or a tap on a
// canvas seeks the player to the time under it, unless it ended a drag. Once the player
// has played or been seeked, the note under the line is the one being heard.
import { secondsAt, xAt } from './timeline.js';

export class Playhead {
  // `onNote(index)` hears of the note under the line whenever it changes, -1 for none.
  constructor(player, canvases, onNote) {
    this.player = player;
    this.onNote = onNote;
    this.take = null;
    this.note = -1;
    this.heard = false;
    this.lines = canvases.map((canvas) => {
      const line = document.createElement('div');
      line.className = 'playhead';
      line.hidden = true;
      canvas.after(line);
      canvas.addEventListener('click', (event) => this.seek(canvas, event));
      return [canvas, line];
    });
    const frame = () => {
      this.show();
      if (!player.paused) {
        requestAnimationFrame(frame);
      }
    };
    player.addEventListener('play', () => {
      this.heard = true;
      requestAnimationFrame(frame);
    });
    player.addEventListener('seeking', () => {
      this.heard = true;
      this.show();
    });
    for (const event of ['seeked', 'timeupdate', 'pause', 'ended']) {
      player.addEventListener(event, () => this.show());
    }
  }

  // Follows `take`, or nothing for null.
  follow(take) {
    this.take = take;
    this.heard = false;
    for (const [canvas, line] of this.lines) {
      line.hidden = take === null;
      canvas.classList.toggle('seekable', take !== null);
    }
    this.show();
  }

  show() {
    const { take } = this;
    if (take === null) {
      this.tell(-1);
      return;
    }
    const seconds = this.player.currentTime;
    const inView = seconds >= take.span.start && seconds <= take.span.end;
    for (const [canvas, line] of this.lines) {
      line.hidden = !inView;
      line.style.transform = `translateX(${xAt(canvas, seconds, take.span)}px)`;
    }
    this.tell(this.heard ? take.noteAt(seconds) : -1);
  }

  tell(note) {
    if (note !== this.note) {
      this.note = note;
      this.onNote(note);
    }
  }

  seek(canvas, event) {
    if (this.take !== null && !canvas.dragged) {
      const x = event.clientX - canvas.getBoundingClientRect().left;
      this.player.currentTime = secondsAt(canvas, x, this.take.span);
    }
  }
}
