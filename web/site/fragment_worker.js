// Makes and reads the fragments of share links off the page's thread: {id, make: fields}
// answers {id, fragment}, {id, read: fragment} answers {id, shared}; either may answer
// {id, error} with its one-line message.
import { fragmentOf, readFragment } from './fragment.js';

onmessage = async ({ data: { id, make, read } }) => {
  try {
    if (make !== undefined) {
      postMessage({ id, fragment: await fragmentOf(make) });
    } else {
      postMessage({ id, shared: await readFragment(read) });
    }
  } catch (error) {
    postMessage({ id, error: error.message });
  }
};
