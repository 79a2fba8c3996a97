// The work kept in the browser's local storage, {score, unit, harmonics}, so that a reload
// brings back what was typed. A score too large for the storage is not kept at all, so that
// a reload never brings back an older text as if it were the newest.
const key = 'scoretone-playground';

export function storedWork() {
  try {
    return JSON.parse(localStorage.getItem(key));
  } catch {
    return null;
  }
}

export function keepWork(work) {
  try {
    localStorage.setItem(key, JSON.stringify(work));
  } catch {
    localStorage.removeItem(key);
  }
}
