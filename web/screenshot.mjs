// Takes the README's picture of the playground after it rendered its first sample score,
// with the player seeked into its seventh bar:
//   NODE_PATH=../build/release/web-tests-npm/node_modules node screenshot.mjs [SITE_DIR] [OUT.png]
// (defaults ../build/web/site, screenshot.png), with the npm packages the release build installs.
import { launchBrowser, openPage, render, seek, startServer } from './tests/harness.mjs';

const [site = '../build/web/site', out = 'screenshot.png'] = process.argv.slice(2);
const server = await startServer(site);
const browser = await launchBrowser();
try {
  const { page } = await openPage(browser.browser, server.url);
  await page.setViewport({ width: 1100, height: 600 });
  await render(page);
  await seek(page, 12.25);
  await page.screenshot({ path: out, fullPage: true });
} finally {
  await browser.close();
  server.close();
}
