// One trip typed into the page from its title to the results: a key, g for gallons, the miles
// and the fuel, each number ended by Enter.
export async function typeTrip(page, miles = '300', fuel = '10') {
  await page.keyboard.press('Space');
  await page.keyboard.press('g');
  await page.keyboard.type(miles);
  await page.keyboard.press('Enter');
  await page.keyboard.type(fuel);
  await page.keyboard.press('Enter');
}
